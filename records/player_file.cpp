#include "records/player_file.h"

#include "common/time_text.h"
#include "records/coded_text.h"
#include "records/save_file.h"
#include "settings/settings_record.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace pako {

namespace {

void writeRow(QDataStream& out, const SeisekiRec& row)
{
    out << qint32(row.Kaisu) << qint32(row.Heikin_Time) << qint32(row.Best_Time) << qint32(row.Worst_Time);
    for (int p = 1; p <= 4; ++p)
        out << qint16(row.Juni_Su[p]);
}

void readRow(QDataStream& in, SeisekiRec& row)
{
    qint32 kaisu = 0, heikin = 0, best = 0, worst = 0;
    in >> kaisu >> heikin >> best >> worst;
    row.Kaisu = kaisu;
    row.Heikin_Time = heikin;
    row.Best_Time = best;
    row.Worst_Time = worst;
    for (int p = 1; p <= 4; ++p) {
        qint16 n = 0;
        in >> n;
        row.Juni_Su[p] = n;
    }
}

qint16 readInt16(QDataStream& in)
{
    qint16 v = 0;
    in >> v;
    return v;
}

qint32 readInt32(QDataStream& in)
{
    qint32 v = 0;
    in >> v;
    return v;
}

float readSingle(QDataStream& in)
{
    float v = 0.0f;
    in >> v;
    return v;
}

// Everything the data file holds, moved from a fully read record into the live state.
void takePlayerFields(AppState& to, const AppState& from)
{
    to.player.Set_Kyori = from.player.Set_Kyori;
    to.player.Set_Q_Syu = from.player.Set_Q_Syu;
    to.player.Set_Speeddown = from.player.Set_Speeddown;
    to.player.Set_Tenkey = from.player.Set_Tenkey;
    to.player.Set_KoukaOn = from.player.Set_KoukaOn;
    to.player.Set_Kankaku1 = from.player.Set_Kankaku1;
    to.player.Set_Kankaku2 = from.player.Set_Kankaku2;
    to.player.Own_Course = from.player.Own_Course;
    to.player.Own_NM = from.player.Own_NM;
    to.player.Etc_Course = from.player.Etc_Course;
    to.player.Etc_NM = from.player.Etc_NM;
    to.player.Etc_Speed = from.player.Etc_Speed;
    to.player.Etc_Jump = from.player.Etc_Jump;
    to.player.Seiseki = from.player.Seiseki;
}

// round(num / den) with ties to even, exactly, for den > 0: the double division of the
// original gives the same for every value that fits 32 bits, and this never overflows.
int64_t divideHalfEven(int64_t num, int64_t den)
{
    int64_t q = num / den;
    int64_t r = num % den;
    if (r < 0) {  // floor division, so that the remainder is 0..den-1
        q -= 1;
        r += den;
    }
    const int64_t twice = 2 * r;
    if (twice > den || (twice == den && (q % 2 != 0)))
        q += 1;
    return q;
}

}  // namespace

void writePlayerData(QIODevice& out, const AppState& s)
{
    QDataStream stream(&out);
    prepareRecordStream(stream);
    Cp932Codec codec;

    stream << qint16(s.player.Set_Kyori);
    for (int k = 1; k <= 12; ++k)
        stream << qint16(s.player.Set_Q_Syu[k]);
    stream << qint16(s.player.Set_Speeddown) << qint16(s.player.Set_Tenkey) << qint16(s.player.Set_KoukaOn);
    stream << qint32(s.player.Set_Kankaku1) << qint32(s.player.Set_Kankaku2);
    stream << qint16(s.player.Own_Course);
    writeCodedText(stream, s.player.Own_NM, codec);
    for (int i = 1; i <= 3; ++i) {
        stream << qint16(s.player.Etc_Course[i]);
        writeCodedText(stream, s.player.Etc_NM[i], codec);
        stream << s.player.Etc_Speed[i] << s.player.Etc_Jump[i];
    }
    for (int r = 1; r <= 8; ++r)
        writeRow(stream, s.player.Seiseki[r]);
}

bool readPlayerData(QIODevice& in, AppState& s)
{
    QDataStream stream(&in);
    prepareRecordStream(stream);
    Cp932Codec codec;

    // Everything goes into a scratch record first: a file that ends early must not leave
    // half of one player's settings mixed with another's.
    AppState tmp;
    tmp.session.Kankaku_Base = s.session.Kankaku_Base;
    tmp.player.Set_Kyori = readInt16(stream);
    for (int k = 1; k <= 12; ++k)
        tmp.player.Set_Q_Syu[k] = readInt16(stream);
    tmp.player.Set_Speeddown = readInt16(stream);
    tmp.player.Set_Tenkey = readInt16(stream);
    tmp.player.Set_KoukaOn = readInt16(stream);
    tmp.player.Set_Kankaku1 = readInt32(stream);
    tmp.player.Set_Kankaku2 = readInt32(stream);
    tmp.player.Own_Course = readInt16(stream);
    if (!readCodedText(stream, tmp.player.Own_NM, codec))
        return false;
    for (int i = 1; i <= 3; ++i) {
        tmp.player.Etc_Course[i] = readInt16(stream);
        if (!readCodedText(stream, tmp.player.Etc_NM[i], codec))
            return false;
        tmp.player.Etc_Speed[i] = readSingle(stream);
        tmp.player.Etc_Jump[i] = readSingle(stream);
    }
    for (int r = 1; r <= 8; ++r)
        readRow(stream, tmp.player.Seiseki[r]);
    if (stream.status() != QDataStream::Ok)
        return false;

    sanitizeSettings(tmp);
    takePlayerFields(s, tmp);
    return true;
}

bool Dat_Read(AppState& s)
{
    // Only a regular file: opening a named pipe put in its place would wait for a writer forever.
    if (s.session.UserFile.isEmpty() || !QFileInfo(s.session.UserFile).isFile())
        return false;
    QFile file(s.session.UserFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return readPlayerData(file, s);
}

bool Dat_Write(const AppState& s)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writePlayerData(buffer, s);
    return saveFileAtomically(s.session.UserFile, bytes);
}

int seisekiRow(PlayMode playMode, int16_t raceKyori)
{
    if (!isPlainMode(playMode))
        return 0;
    int d = 0;
    switch (raceKyori) {
    case 5: d = 1; break;
    case 10: d = 2; break;
    case 15: d = 3; break;
    case 20: d = 4; break;
    default: return 0;
    }
    return isGameMode(playMode) ? d + 4 : d;
}

void Seiseki_Update(AppState& s, const QString& dTimeText)
{
    const int r = seisekiRow(s.session.Play_Mode, s.params.Race_Kyori);
    if (r == 0)
        return;
    const int32_t t = Time_Val(dTimeText);
    SeisekiRec& row = s.player.Seiseki[r];

    // A negative count can only come from a damaged file; it must not become a divisor.
    const int64_t kaisu = std::max<int32_t>(row.Kaisu, 0);
    const int64_t average = divideHalfEven(int64_t(row.Heikin_Time) * kaisu + t, kaisu + 1);
    row.Heikin_Time = static_cast<int32_t>(std::clamp<int64_t>(average, std::numeric_limits<int32_t>::min(),
                                                               std::numeric_limits<int32_t>::max()));
    row.Kaisu = static_cast<int32_t>(std::min<int64_t>(kaisu + 1, std::numeric_limits<int32_t>::max()));
    if (row.Best_Time > t)
        row.Best_Time = t;
    if (row.Worst_Time < t)
        row.Worst_Time = t;
    if (s.outcome.My_Juni >= 1 && s.outcome.My_Juni <= 4 && row.Juni_Su[s.outcome.My_Juni] < std::numeric_limits<int16_t>::max())
        ++row.Juni_Su[s.outcome.My_Juni];
}

}  // namespace pako
