#include "records/high_scores.h"

#include <QStringList>
#include <QVariant>

namespace pako {

namespace {

const QString kGroup = QStringLiteral("Setting");
const QString kDateFormat = QStringLiteral("yyyy/MM/dd HH:mm:ss");

QString key(const char* name, int k) { return QLatin1String(name) + QString::number(k); }

// A hand-edited INI value with a comma reads back as a list; take it as the text it was.
QString valueText(const QVariant& v)
{
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

}  // namespace

int highKeyBase(PlayMode playMode)
{
    return playMode == PlayMode::StudyHigh ? 1 : 11;
}

QString highDateText(const QDateTime& when)
{
    return when.toString(kDateFormat);
}

std::optional<QDateTime> parseHighDate(const QString& text)
{
    const QString t = text.simplified();
    if (t.isEmpty())
        return std::nullopt;
    // Older stores hold whatever the system's general date format gave: with or without the
    // time, with or without leading zeros. One-letter fields take one or two digits.
    static const char* const dateTimeForms[] = {
        "yyyy/M/d H:m:s", "yyyy/M/d H:m", "yyyy-M-d H:m:s", "yyyy-M-d H:m", "yyyy-M-dTH:m:s",
        "yyyy.M.d H:m:s", "yyyy年M月d日 H:m:s", "M/d/yyyy h:m:s AP", "M/d/yyyy H:m:s", "d.M.yyyy H:m:s",
    };
    for (const char* form : dateTimeForms) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromUtf8(form));
        if (dt.isValid())
            return dt;
    }
    if (const QDateTime iso = QDateTime::fromString(t, Qt::ISODateWithMs); iso.isValid())
        return iso.toLocalTime();
    static const char* const dateForms[] = {
        "yyyy/M/d", "yyyy-M-d", "yyyy.M.d", "yyyy年M月d日", "M/d/yyyy", "d.M.yyyy",
    };
    for (const char* form : dateForms) {
        const QDate d = QDate::fromString(t, QString::fromUtf8(form));
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    return std::nullopt;
}

std::optional<int32_t> parseHighTime(const QString& text)
{
    bool ok = false;
    const int32_t t = text.trimmed().toInt(&ok, 10);
    if (!ok || t < 0)
        return std::nullopt;
    return t;
}

void High_Read(HighTable& table, QSettings& store, PlayMode mode)
{
    const int k0 = highKeyBase(mode);
    store.beginGroup(kGroup);
    for (int i = 1; i <= 10; ++i) {
        const int k = k0 + i - 1;
        HighRec rec;
        const QVariant time = store.value(key("High_Time", k));
        if (time.isValid()) {
            const std::optional<int32_t> t = parseHighTime(valueText(time));
            if (!t) {
                table.High[i] = HighRec{};
                continue;
            }
            rec.High_Time = *t;
        }
        const QVariant name = store.value(key("High_NM", k));
        if (name.isValid())
            rec.High_NM = valueText(name);
        const QVariant date = store.value(key("High_YMD", k));
        if (date.isValid())
            rec.High_YMD = parseHighDate(valueText(date)).value_or(emptyHighDate());
        table.High[i] = rec;
    }
    store.endGroup();
}

bool High_Check(HighTable& table, QSettings& store, PlayMode mode, const QString& ownName, int32_t t,
                const QDateTime& now)
{
    int slot = 0;
    for (int i = 1; i <= 10; ++i) {
        if (table.High[i].High_Time >= t) {
            slot = i;
            break;
        }
    }
    if (slot != 0) {
        for (int j = 10; j > slot; --j)
            table.High[j] = table.High[j - 1];
        // The store keeps whole seconds; so does the table, so a reload shows the same entry.
        const QTime time = now.time();
        QDateTime stamp = now;
        stamp.setTime(QTime(time.hour(), time.minute(), time.second()));
        table.High[slot] = HighRec{ownName, stamp, t};
    }

    const int k0 = highKeyBase(mode);
    store.beginGroup(kGroup);
    for (int i = 1; i <= 10; ++i) {
        const int k = k0 + i - 1;
        store.setValue(key("High_NM", k), table.High[i].High_NM);
        store.setValue(key("High_YMD", k), highDateText(table.High[i].High_YMD));
        store.setValue(key("High_Time", k), QString::number(table.High[i].High_Time));
    }
    store.endGroup();
    store.sync();
    return slot != 0;
}

}  // namespace pako
