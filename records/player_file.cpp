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

// round(num / den) with ties to even, exactly, for den > 0: the double division of the
// averaging gives the same for every value that fits 32 bits, and this never overflows.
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

void writePlayerData(QIODevice& out, const PlayerData& player)
{
    QDataStream stream(&out);
    prepareRecordStream(stream);
    Cp932Codec codec;

    stream << qint16(player.Set_Kyori);
    for (int k = 1; k <= 12; ++k)
        stream << qint16(player.Set_Q_Syu[k]);
    stream << qint16(player.Set_Speeddown) << qint16(player.Set_Tenkey) << qint16(player.Set_KoukaOn);
    stream << qint32(player.Set_Kankaku1) << qint32(player.Set_Kankaku2);
    stream << qint16(player.Own_Course);
    writeCodedText(stream, player.Own_NM, codec);
    for (int i = 1; i <= 3; ++i) {
        stream << qint16(player.Etc_Course[i]);
        writeCodedText(stream, player.Etc_NM[i], codec);
        stream << player.Etc_Speed[i] << player.Etc_Jump[i];
    }
    for (int r = 1; r <= 8; ++r)
        writeRow(stream, player.Seiseki[r]);
}

bool readPlayerData(QIODevice& in, PlayerData& player, int32_t kankakuBase)
{
    QDataStream stream(&in);
    prepareRecordStream(stream);
    Cp932Codec codec;

    // Everything goes into a scratch record first: a file that ends early must not leave
    // half of one player's settings mixed with another's.
    PlayerData tmp;
    tmp.Set_Kyori = readInt16(stream);
    for (int k = 1; k <= 12; ++k)
        tmp.Set_Q_Syu[k] = readInt16(stream);
    tmp.Set_Speeddown = readInt16(stream);
    tmp.Set_Tenkey = readInt16(stream);
    tmp.Set_KoukaOn = readInt16(stream);
    tmp.Set_Kankaku1 = readInt32(stream);
    tmp.Set_Kankaku2 = readInt32(stream);
    tmp.Own_Course = readInt16(stream);
    if (!readCodedText(stream, tmp.Own_NM, codec))
        return false;
    for (int i = 1; i <= 3; ++i) {
        tmp.Etc_Course[i] = readInt16(stream);
        if (!readCodedText(stream, tmp.Etc_NM[i], codec))
            return false;
        tmp.Etc_Speed[i] = readSingle(stream);
        tmp.Etc_Jump[i] = readSingle(stream);
    }
    for (int r = 1; r <= 8; ++r)
        readRow(stream, tmp.Seiseki[r]);
    if (stream.status() != QDataStream::Ok)
        return false;

    sanitizeSettings(tmp, kankakuBase);
    player = std::move(tmp);
    return true;
}

bool Dat_Read(const Session& session, PlayerData& player)
{
    // Only a regular file: opening a named pipe put in its place would wait for a writer forever.
    if (session.UserFile.isEmpty() || !QFileInfo(session.UserFile).isFile())
        return false;
    QFile file(session.UserFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return readPlayerData(file, player, session.Kankaku_Base);
}

bool Dat_Write(const Session& session, const PlayerData& player)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writePlayerData(buffer, player);
    return saveFileAtomically(session.UserFile, bytes);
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

void Seiseki_Update(std::array<SeisekiRec, 9>& Seiseki, PlayMode mode, int16_t raceKyori, int32_t t, int place)
{
    const int r = seisekiRow(mode, raceKyori);
    if (r == 0)
        return;
    // No race is timed beyond kNoTime (the clock stops there); a row that holds more (a clock
    // that once jumped) is brought back within it as it is updated, so it no longer skews
    // the average.
    t = std::clamp<int32_t>(t, 0, kNoTime);
    SeisekiRec& row = Seiseki[r];
    row.Heikin_Time = std::clamp<int32_t>(row.Heikin_Time, 0, kNoTime);
    row.Worst_Time = std::clamp<int32_t>(row.Worst_Time, 0, kNoTime);
    row.Best_Time = std::clamp<int32_t>(row.Best_Time, 0, kNoTime);

    // A negative count can only come from a damaged file; it must not become a divisor.
    const int64_t kaisu = std::max<int32_t>(row.Kaisu, 0);
    row.Heikin_Time = static_cast<int32_t>(divideHalfEven(int64_t(row.Heikin_Time) * kaisu + t, kaisu + 1));
    row.Kaisu = static_cast<int32_t>(std::min<int64_t>(kaisu + 1, std::numeric_limits<int32_t>::max()));
    if (row.Best_Time > t)
        row.Best_Time = t;
    if (row.Worst_Time < t)
        row.Worst_Time = t;
    if (place >= 1 && place <= 4 && row.Juni_Su[place] < std::numeric_limits<int16_t>::max())
        ++row.Juni_Su[place];
}

}  // namespace pako
