// libFuzzer target: the player's data file reader. Any bytes either give a complete player
// whose settings a race can run with, or a refusal that leaves the state exactly as it was;
// and what was read writes back to bytes that read as the same player.
#include "records/player_file.h"
#include "settings/settings_record.h"
#include "tests/fuzz/fuzz_check.h"

#include <QBuffer>
#include <QByteArray>

#include <cmath>
#include <cstddef>
#include <cstdint>

using namespace pako;
using pako::fuzz::check;

namespace {

// A player that no file can produce (values out of every range), so that a refusal that
// touched anything shows.
AppState sentinel()
{
    AppState s;
    s.player.Set_Kyori = 7;
    s.player.Set_Q_Syu.fill(3);
    s.player.Set_Kankaku1 = -5;
    s.player.Own_Course = 9;
    s.player.Own_NM = QStringLiteral("sentinel");
    s.player.Etc_NM.fill(QStringLiteral("sentinel"));
    s.player.Etc_Speed.fill(-1.0f);
    s.player.Seiseki[3].Kaisu = -77;
    return s;
}

bool readFrom(const QByteArray& bytes, AppState& s)
{
    QByteArray copy = bytes;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    return readPlayerData(buf, s.player, s.session.Kankaku_Base);
}

QByteArray written(const AppState& s)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    writePlayerData(buf, s.player);
    return bytes;
}

bool flag(int16_t v) { return v == kOn || v == kOff; }

void checkUsable(const AppState& s)
{
    check(s.player.Set_Kyori == 5 || s.player.Set_Kyori == 10 || s.player.Set_Kyori == 15 || s.player.Set_Kyori == 20,
          "course length");
    for (int k = 1; k <= 12; ++k)
        check(flag(s.player.Set_Q_Syu[static_cast<size_t>(k)]), "question kind flag");
    check(flag(s.player.Set_Speeddown) && flag(s.player.Set_Tenkey) && flag(s.player.Set_KoukaOn), "option flags");
    check(s.player.Set_Kankaku1 >= 200 && s.player.Set_Kankaku1 <= 800, "minimum spacing");
    check(s.player.Set_Kankaku2 >= 0 && s.player.Set_Kankaku2 <= 800, "extra spacing");
    check(isCoursePermutation(s.player.Own_Course, s.player.Etc_Course), "lanes");
    for (int i = 1; i <= 3; ++i) {
        const auto at = static_cast<size_t>(i);
        check(
            std::isfinite(s.player.Etc_Speed[at]) && s.player.Etc_Speed[at] >= 0.0f && s.player.Etc_Speed[at] <= 40.0f,
            "speed");
        check(std::isfinite(s.player.Etc_Jump[at]) && s.player.Etc_Jump[at] >= 0.1f && s.player.Etc_Jump[at] <= 1.0f,
              "jump chance");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const AppState before = sentinel();
    AppState s = sentinel();
    if (!readFrom(bytes, s)) {
        check(fuzz::samePlayerFields(before, s), "a refused file changed the state");
        return 0;
    }
    checkUsable(s);

    // What the game would save now must read back as this player, names and all, and saving
    // that again must give the same bytes.
    AppState again = sentinel();
    const QByteArray once = written(s);
    check(readFrom(once, again), "a written player did not read back");
    check(fuzz::samePlayerFields(s, again), "a written player read back different");
    check(written(again) == once, "a rewritten player changed its bytes");
    return 0;
}
