#include "tests/support/modes.h"
#include "common/time_text.h"
#include "records/player_file.h"
#include "settings/settings_record.h"
#include "tests/records/record_fixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

using namespace pako;
using pako::test::fileBytes;
using pako::test::hex;
using pako::test::putFileBytes;

namespace {

// The new player ひろし, byte for byte as the Windows program writes it.
QByteArray hiroshiBytes()
{
    QByteArray b =
        hex("05 00"                                        // Set_Kyori
            "FF FF 00 00 00 00 00 00 00 00 00 00"          // Set_Q_Syu 1..6
            "00 00 00 00 00 00 00 00 00 00 00 00"          // Set_Q_Syu 7..12
            "00 00 00 00 FF FF"                            // Speeddown, Tenkey, KoukaOn
            "90 01 00 00 C8 00 00 00"                      // Kankaku1 400, Kankaku2 200
            "01 00"                                        // Own_Course
            "03 00 D0 82 FF FF EB 82 FF FF B5 82 FF FF");  // Own_NM ひろし
    for (const char* digit : {"31", "32", "33"}) {
        const int course = digit[1] - '0' + 1;
        b += hex(QByteArray::number(course, 16).rightJustified(2, '0') + " 00");
        b += hex(QByteArray("03 00 A4 82 FF FF DC 82 FF FF ") + digit + " 00 00 00");  // うま1..3
        b += hex("00 00 00 00 CD CC 4C 3F");                                           // speed 0, jump 0.8
    }
    for (int r = 1; r <= 8; ++r)
        b += hex("00 00 00 00 00 00 00 00 3F 7E 05 00 00 00 00 00 00 00 00 00 00 00 00 00");
    return b;
}

AppState newPlayer(const QString& name)
{
    AppState s;
    s.session.UserNM = name;
    Dat_Default(s.player, s.session);
    return s;
}

QByteArray bytesOf(const AppState& s)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    writePlayerData(buf, s.player);
    return bytes;
}

bool readBytes(QByteArray bytes, AppState& s)
{
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    return readPlayerData(buf, s.player, s.session.Kankaku_Base);
}

// A player whose every stored field differs from the defaults, within the valid ranges.
AppState everyFieldSet()
{
    AppState s;
    s.player.Set_Kyori = 15;
    for (int k = 1; k <= 12; ++k)
        s.player.Set_Q_Syu[k] = k % 3 == 0 ? kOn : kOff;
    s.player.Set_Speeddown = kOn;
    s.player.Set_Tenkey = kOn;
    s.player.Set_KoukaOn = kOff;
    s.player.Set_Kankaku1 = 736;
    s.player.Set_Kankaku2 = 12;
    s.player.Own_Course = 3;
    s.player.Own_NM = QStringLiteral("Taroたろうﾀﾛｳ太郎");
    s.player.Etc_Course = {0, 4, 1, 2};
    s.player.Etc_NM = {QString(), QStringLiteral("はやて"), QString(), QStringLiteral("Ｚ号～①")};
    s.player.Etc_Speed = {0.0f, 22.0f, 40.0f, 0.4f};
    s.player.Etc_Jump = {0.0f, 0.1f, 1.0f, 0.37f};
    for (int r = 1; r <= 8; ++r) {
        s.player.Seiseki[r] = SeisekiRec{
            r * 3, 5000 + r, 4000 - r, 359999 + r, {0, int16_t(r), int16_t(-r), int16_t(32767), int16_t(r * 100)}};
    }
    return s;
}

void expectSameRecord(const AppState& a, const AppState& b)
{
    EXPECT_EQ(a.player.Set_Kyori, b.player.Set_Kyori);
    EXPECT_EQ(a.player.Set_Q_Syu, b.player.Set_Q_Syu);
    EXPECT_EQ(a.player.Set_Speeddown, b.player.Set_Speeddown);
    EXPECT_EQ(a.player.Set_Tenkey, b.player.Set_Tenkey);
    EXPECT_EQ(a.player.Set_KoukaOn, b.player.Set_KoukaOn);
    EXPECT_EQ(a.player.Set_Kankaku1, b.player.Set_Kankaku1);
    EXPECT_EQ(a.player.Set_Kankaku2, b.player.Set_Kankaku2);
    EXPECT_EQ(a.player.Own_Course, b.player.Own_Course);
    EXPECT_EQ(a.player.Own_NM, b.player.Own_NM);
    EXPECT_EQ(a.player.Etc_Course, b.player.Etc_Course);
    EXPECT_EQ(a.player.Etc_NM, b.player.Etc_NM);
    EXPECT_EQ(a.player.Etc_Speed, b.player.Etc_Speed);
    EXPECT_EQ(a.player.Etc_Jump, b.player.Etc_Jump);
    EXPECT_EQ(a.player.Seiseki, b.player.Seiseki);
}

}  // namespace

// The new player ひろし is the 320 bytes the Windows program writes: 42 fixed bytes, the
// name, three horses of 24 bytes (0.8 as CD CC 4C 3F), eight rows of 24 bytes.
TEST(PlayerFile, NewPlayerFileIsByteForByteTheWindowsOne)
{
    const QByteArray expected = hiroshiBytes();
    ASSERT_EQ(expected.size(), 320);
    EXPECT_EQ(bytesOf(newPlayer(QStringLiteral("ひろし"))).toHex(' '), expected.toHex(' '));
    // With every name empty the file is 272 bytes.
    AppState unnamed = newPlayer(QString());
    unnamed.player.Etc_NM = {};
    EXPECT_EQ(bytesOf(unnamed).size(), 272);
}

// A file from the Windows program reads into the same values as the defaults it holds.
TEST(PlayerFile, ReadsAWindowsFile)
{
    AppState s = everyFieldSet();
    ASSERT_TRUE(readBytes(hiroshiBytes(), s));
    expectSameRecord(s, newPlayer(QStringLiteral("ひろし")));
}

// Every field survives a write and a read, names with single-byte, double-byte and
// unrepresentable characters included ("?" stands for the latter).
TEST(PlayerFile, RoundTripKeepsEveryField)
{
    const AppState original = everyFieldSet();
    AppState back;
    ASSERT_TRUE(readBytes(bytesOf(original), back));
    expectSameRecord(back, original);

    AppState odd = everyFieldSet();
    odd.player.Own_NM = QStringLiteral("a¥😀b");
    ASSERT_TRUE(readBytes(bytesOf(odd), back));
    EXPECT_EQ(back.player.Own_NM, QStringLiteral("a??b"));
}

// The Windows program rewrote files without shortening them: bytes after the last row are
// left-overs of a longer name and must not matter.
// Names holding codes that are no characters, Windows' own single bytes and second codes of a
// character are read and saved again with the very bytes they had: the file does not change.
TEST(PlayerFile, AFileReadAndSavedUnchangedKeepsEveryByte)
{
    const QByteArray windows = hiroshiBytes();
    QByteArray odd = windows.left(42);  // up to Own_NM
    odd +=
        hex("0E 00"                                // fourteen characters:
            "80 00 00 00 A0 00 00 00 FD 00 00 00"  // single bytes Windows maps
            "FE 00 00 00 FF 00 00 00"
            "82 00 00 00"                          // a lead byte alone
            "40 85 FF FF 20 82 FF FF"              // an empty row, an impossible trail
            "40 ED FF FF 90 87 FF FF 54 FA FF FF"  // second codes of 纊, ≒ and ¬
            "40 F0 FF FF FF FF FF FF"              // a user-defined character, FF FF
            "A4 82 FF FF");                        // う
    odd += windows.mid(42 + 14, 2);                // course of horse 1
    odd += hex("02 00 80 00 00 00 40 85 FF FF");   // its name
    odd += windows.mid(42 + 14 + 2 + 14);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    AppState s;
    s.session.UserFile = dir.filePath(QStringLiteral("ひろし.dat"));
    ASSERT_TRUE(putFileBytes(s.session.UserFile, odd));
    ASSERT_TRUE(Dat_Read(s.session, s.player));
    EXPECT_EQ(s.player.Own_NM.toUcs4().size(), 14);
    EXPECT_FALSE(s.player.Own_NM.contains(QChar(QChar::ReplacementCharacter)));
    ASSERT_TRUE(Dat_Write(s.session, s.player));
    EXPECT_EQ(fileBytes(s.session.UserFile).toHex(' '), odd.toHex(' '));
}

TEST(PlayerFile, StaleBytesAfterTheLastRowAreIgnored)
{
    AppState longNames = everyFieldSet();
    longNames.player.Own_NM = QStringLiteral("ながい ながい なまえの うま");
    AppState shortNames = everyFieldSet();
    shortNames.player.Own_NM = QStringLiteral("み");
    shortNames.player.Etc_NM[1] = QString();

    QByteArray file = bytesOf(longNames);
    const QByteArray rewritten = bytesOf(shortNames);
    ASSERT_LT(rewritten.size(), file.size());
    file.replace(0, rewritten.size(), rewritten);

    AppState back;
    ASSERT_TRUE(readBytes(file, back));
    expectSameRecord(back, shortNames);
}

// A file cut anywhere before its last byte is refused and changes nothing in memory.
TEST(PlayerFile, TruncatedDataChangesNothing)
{
    const QByteArray whole = bytesOf(everyFieldSet());
    const AppState before = newPlayer(QStringLiteral("ひろし"));
    for (int len = 0; len < whole.size(); ++len) {
        AppState s = before;
        EXPECT_FALSE(readBytes(whole.left(len), s)) << len;
        expectSameRecord(s, before);
        if (HasFailure())
            FAIL() << "at length " << len;
    }
}

// A complete file holding values a race cannot run with: those settings take their defaults,
// flags other than -1/0 read as on, and the records are kept.
TEST(PlayerFile, BadValuesInACompleteFileAreRepairedAndRecordsKept)
{
    AppState bad = everyFieldSet();
    bad.player.Set_Kyori = 12;
    bad.player.Set_Q_Syu[2] = 7;
    bad.player.Set_KoukaOn = 1;
    bad.player.Set_Kankaku1 = 100000;
    bad.player.Set_Kankaku2 = -5;
    bad.player.Own_Course = 2;  // lane 2 now held twice
    bad.player.Etc_Speed[1] = -3.0f;
    bad.player.Etc_Jump[2] = std::numeric_limits<float>::quiet_NaN();

    AppState s;
    ASSERT_TRUE(readBytes(bytesOf(bad), s));
    EXPECT_EQ(s.player.Set_Kyori, 5);
    EXPECT_EQ(s.player.Set_Q_Syu[2], kOn);
    EXPECT_EQ(s.player.Set_KoukaOn, kOn);
    EXPECT_EQ(s.player.Set_Kankaku1, 400);
    EXPECT_EQ(s.player.Set_Kankaku2, 200);
    EXPECT_EQ(s.player.Own_Course, 1);
    EXPECT_EQ(s.player.Etc_Course, (std::array<int16_t, 4>{0, 2, 3, 4}));
    EXPECT_EQ(s.player.Etc_Speed[1], 0.0f);
    EXPECT_EQ(s.player.Etc_Jump[2], 0.8f);
    EXPECT_EQ(s.player.Etc_Jump[3], bad.player.Etc_Jump[3]);
    EXPECT_EQ(s.player.Own_NM, bad.player.Own_NM);
    EXPECT_EQ(s.player.Seiseki, bad.player.Seiseki);
}

// On disk: a written file reads back; a missing file, a folder in its place and a cut file
// are refused with the state and the file untouched.
TEST(PlayerFile, DatReadRefusesWhatCannotBeReadAndTouchesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    AppState s = everyFieldSet();
    s.session.UserFile = dir.filePath(QStringLiteral("たろう.dat"));
    ASSERT_TRUE(Dat_Write(s.session, s.player));
    AppState back;
    back.session.UserFile = s.session.UserFile;
    ASSERT_TRUE(Dat_Read(back.session, back.player));
    expectSameRecord(back, s);

    const AppState before = newPlayer(QStringLiteral("じろう"));
    const QByteArray cut = bytesOf(s).left(100);
    ASSERT_TRUE(putFileBytes(dir.filePath(QStringLiteral("cut.dat")), cut));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.dat")));
    for (const QString& name :
         {QStringLiteral("missing.dat"), QStringLiteral("folder.dat"), QStringLiteral("cut.dat")}) {
        AppState t = before;
        t.session.UserFile = dir.filePath(name);
        EXPECT_FALSE(Dat_Read(t.session, t.player)) << name.toStdString();
        expectSameRecord(t, before);
    }
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("cut.dat"))), cut);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing.dat"))));
}

// Saving replaces the whole file: a shorter record leaves no stale bytes behind, and a
// save into a folder that cannot be written fails and keeps the old file as it was.
TEST(PlayerFile, DatWriteReplacesTheFileOrLeavesItIntact)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    AppState s = everyFieldSet();
    s.player.Own_NM = QStringLiteral("ながい ながい なまえ");
    s.session.UserFile = dir.filePath(QStringLiteral("p.dat"));
    ASSERT_TRUE(Dat_Write(s.session, s.player));
    s.player.Own_NM = QStringLiteral("み");
    ASSERT_TRUE(Dat_Write(s.session, s.player));
    EXPECT_EQ(fileBytes(s.session.UserFile), bytesOf(s));

    const QByteArray old = fileBytes(s.session.UserFile);
    s.player.Own_NM = QStringLiteral("あたらしい");
    ASSERT_TRUE(QFile::setPermissions(
        dir.path(),
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
    {
        test::OrdinaryUserPermissions asUser;
        EXPECT_FALSE(Dat_Write(s.session, s.player));
        AppState back;
        back.session.UserFile = s.session.UserFile;
        EXPECT_TRUE(Dat_Read(back.session, back.player));  // still readable, still the old record
        EXPECT_EQ(back.player.Own_NM, QStringLiteral("み"));
    }
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(fileBytes(s.session.UserFile), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("p.dat")});

    // A folder where the file should be is not replaced.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("folder.dat/inside")));
    s.session.UserFile = dir.filePath(QStringLiteral("folder.dat"));
    EXPECT_FALSE(Dat_Write(s.session, s.player));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("folder.dat/inside"))).isDir());
}

// A disk that fills up in the middle of a save: the save reports failure, the old file is
// whole and no temporary file is left behind.
TEST(PlayerFile, DatWriteOnAFullDiskKeepsTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    AppState s = newPlayer(QStringLiteral("ひろし"));
    s.session.UserFile = dir.filePath(QStringLiteral("ひろし.dat"));
    ASSERT_TRUE(Dat_Write(s.session, s.player));
    s.player.Own_NM = QString(200, u'あ');
    {
        test::FileSizeLimit disk(300);
        EXPECT_FALSE(Dat_Write(s.session, s.player));
    }
    EXPECT_EQ(fileBytes(s.session.UserFile), hiroshiBytes());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("ひろし.dat")});
}

// The row of a race: study rows 1..4 and game rows 5..8 by length; other modes have none.
TEST(SeisekiUpdate, RowFollowsLengthAndMode)
{
    struct Case {
        const char* mode;
        int16_t kyori;
        int row;
    };
    const Case cases[] = {
        {" B", 5, 1},  {" B", 10, 2}, {" B", 15, 3}, {" B", 20, 4}, {" G", 5, 5}, {" G", 10, 6}, {" G", 15, 7},
        {" G", 20, 8}, {"WB", 5, 0},  {"HB", 10, 0}, {"HG", 10, 0}, {" B", 7, 0}, {" G", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(seisekiRow(test::modeOf(c.mode), c.kyori), c.row) << c.mode << c.kyori;
        AppState s;
        s.session.Play_Mode = test::modeOf(c.mode);
        s.params.Race_Kyori = c.kyori;
        Seiseki_Update(s.player.Seiseki, s.session.Play_Mode, s.params.Race_Kyori, Time_Val(QStringLiteral("01:23:45")),
                       1);
        for (int r = 1; r <= 8; ++r)
            EXPECT_EQ(s.player.Seiseki[r].Kaisu, r == c.row ? 1 : 0) << c.mode << c.kyori << " row " << r;
    }
}

// The average is rebuilt from the previous rounded average with ties to even, in 64 bits;
// best, worst, count and places follow the race.
TEST(SeisekiUpdate, UpdatesTheRowOfTheRace)
{
    struct Case {
        const char* what;
        SeisekiRec row;
        const char* time;
        int16_t juni;
        SeisekiRec expected;
    };
    const Case cases[] = {
        {"first race", SeisekiRec{}, "01:23:45", 1, SeisekiRec{1, 8345, 8345, 8345, {0, 1, 0, 0, 0}}},
        {"100.5 to 100", SeisekiRec{1, 100, 100, 100, {}}, "00:01:01", 2,
         SeisekiRec{2, 100, 100, 101, {0, 0, 1, 0, 0}}},
        {"101.5 to 102", SeisekiRec{1, 100, 100, 100, {}}, "00:01:03", 4,
         SeisekiRec{2, 102, 100, 103, {0, 0, 0, 0, 1}}},
        {"faster", SeisekiRec{3, 9000, 8000, 9900, {0, 1, 1, 1, 0}}, "01:00:00", 3,
         SeisekiRec{4, 8250, 6000, 9900, {0, 1, 1, 2, 0}}},
        {"32-bit overflow, a time past 59:59:99", SeisekiRec{100000, 300000, 1, 359999, {}}, "60:00:00", 0,
         SeisekiRec{100001, 300001, 1, 359999, {}}},
        {"a row a jumped clock once damaged", SeisekiRec{3, 250000, 1000, 720983, {}}, "10:00:00", 0,
         SeisekiRec{4, 202500, 1000, 359999, {}}},
        {"no place", SeisekiRec{}, "00:00:50", 5, SeisekiRec{1, 50, 50, 50, {}}},
        {"damaged count", SeisekiRec{-1, 777, 359999, 0, {}}, "00:00:50", 1,
         SeisekiRec{1, 50, 50, 50, {0, 1, 0, 0, 0}}},
        {"full count", SeisekiRec{2147483647, 500, 500, 500, {0, 32767, 0, 0, 0}}, "00:00:50", 1,
         SeisekiRec{2147483647, 500, 50, 500, {0, 32767, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        AppState s;
        s.session.Play_Mode = PlayMode::Study;
        s.params.Race_Kyori = 10;
        s.player.Seiseki[2] = c.row;
        Seiseki_Update(s.player.Seiseki, s.session.Play_Mode, s.params.Race_Kyori,
                       Time_Val(QString::fromLatin1(c.time)), c.juni);
        EXPECT_EQ(s.player.Seiseki[2], c.expected) << c.what;
    }
}
