/*
 * Race times are kept in hundredths and shown as "mm:ss:cc".
 */
#include "common/time_text.h"

#include <QStringList>

namespace pako {

static QString twoDigits(int64_t v) { return QString::number(v).rightJustified(2, u'0'); }

QString clockText(int64_t minutes, int32_t seconds, int32_t milliseconds)
{
    return twoDigits(minutes) + u':' + twoDigits(seconds) + u':' + twoDigits(milliseconds / 10);
}

QString Time_Str(int32_t hundredths)
{
    if (hundredths < 0)
        hundredths = 0;
    // Minutes are not capped at two digits: 600000 hundredths gives "100:00:00".
    return twoDigits(hundredths / 6000) + u':' + twoDigits((hundredths / 100) % 60) + u':'
        + twoDigits(hundredths % 100);
}

int32_t Time_Val(const QString& text)
{
    const QStringList parts = text.split(u':');
    if (parts.size() != 3)
        return 0;
    const int64_t v = parts[0].trimmed().toLongLong() * 6000 + parts[1].trimmed().toLongLong() * 100
        + parts[2].trimmed().toLongLong();
    // The parts are summed without checking their ranges, so "1:75:00" reads as 13500. Only a sum
    // above INT32_MAX is cut.
    return v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}

}  // namespace pako
