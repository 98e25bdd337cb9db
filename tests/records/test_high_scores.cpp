#include "tests/support/modes.h"
#include "records/high_scores.h"
#include "tests/records/record_fixtures.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace pako;

namespace {

const QDateTime kNow(QDate(2024, 5, 6), QTime(14, 3, 9, 870));

// A settings store of its own in a temporary folder, and a player in a high-score mode.
struct Store {
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    AppState s;
    explicit Store(const char* mode)
    {
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("x.ini")), QSettings::IniFormat);
        s.session.Play_Mode = test::modeOf(mode);
        s.player.Own_NM = QStringLiteral("はやて");
    }
    QString text(const QString& key) const { return settings->value(QStringLiteral("Setting/") + key).toString(); }
    void put(const QString& key, const QString& value) { settings->setValue(QStringLiteral("Setting/") + key, value); }
    // Slots 1..10 of the table starting at key k0 hold the times t0, t0 + step, ...
    void fill(int k0, int32_t t0, int32_t step)
    {
        for (int i = 0; i < 10; ++i) {
            put(QStringLiteral("High_NM%1").arg(k0 + i), QStringLiteral("N%1").arg(i + 1));
            put(QStringLiteral("High_YMD%1").arg(k0 + i),
                QStringLiteral("2020/01/%1 10:00:00").arg(i + 1, 2, 10, QChar(u'0')));
            put(QStringLiteral("High_Time%1").arg(k0 + i), QString::number(t0 + i * step));
        }
    }
    QStringList names() const
    {
        QStringList n;
        for (int i = 1; i <= 10; ++i)
            n << s.high.High[i].High_NM;
        return n;
    }
};

}  // namespace

// An empty store: every slot is empty; the first finished race enters slot 1 and the store
// then holds all thirty keys of the table, nine of them with the empty values.
TEST(HighScores, FirstRaceFillsSlotOneAndWritesThirtyKeys)
{
    Store st("HB");
    High_Read(st.s.high, *st.settings, st.s.session.Play_Mode);
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(st.s.high.High[i], HighRec{}) << i;

    EXPECT_TRUE(High_Check(st.s.high, *st.settings, st.s.session.Play_Mode, st.s.player.Own_NM, 8345, kNow));
    EXPECT_EQ(st.s.high.High[1].High_NM, QStringLiteral("はやて"));
    EXPECT_EQ(st.s.high.High[1].High_Time, 8345);

    st.settings->beginGroup(QStringLiteral("Setting"));
    EXPECT_EQ(st.settings->childKeys().size(), 30);
    st.settings->endGroup();
    EXPECT_EQ(st.settings->childGroups(), QStringList{QStringLiteral("Setting")});
    EXPECT_EQ(st.text(QStringLiteral("High_NM1")), QStringLiteral("はやて"));
    EXPECT_EQ(st.text(QStringLiteral("High_YMD1")), QStringLiteral("2024/05/06 14:03:09"));
    EXPECT_EQ(st.text(QStringLiteral("High_Time1")), QStringLiteral("8345"));
    for (int k = 2; k <= 10; ++k) {
        EXPECT_EQ(st.text(QStringLiteral("High_NM%1").arg(k)), QStringLiteral("**********")) << k;
        EXPECT_EQ(st.text(QStringLiteral("High_YMD%1").arg(k)), QStringLiteral("1980/01/01 00:00:00")) << k;
        EXPECT_EQ(st.text(QStringLiteral("High_Time%1").arg(k)), QStringLiteral("359999")) << k;
    }

    // What was saved reads back as the same table.
    AppState again;
    again.session.Play_Mode = PlayMode::StudyHigh;
    High_Read(again.high, *st.settings, again.session.Play_Mode);
    EXPECT_EQ(again.high.High, st.s.high.High);
}

// The entry rule on a full table (times 100, 200, ... 1000): an equal time goes above the
// older entry, slot 10 replaces only slot 10, a slower time changes nothing.
TEST(HighScores, EntryRuleShiftsTheSlowerEntriesDown)
{
    struct Case {
        int32_t t;
        bool entered;
        const char* names;
    };
    const Case cases[] = {
        {300, true, "N1 N2 はやて N3 N4 N5 N6 N7 N8 N9"}, {50, true, "はやて N1 N2 N3 N4 N5 N6 N7 N8 N9"},
        {950, true, "N1 N2 N3 N4 N5 N6 N7 N8 N9 はやて"}, {1000, true, "N1 N2 N3 N4 N5 N6 N7 N8 N9 はやて"},
        {1001, false, "N1 N2 N3 N4 N5 N6 N7 N8 N9 N10"},
    };
    for (const Case& c : cases) {
        Store st("HB");
        st.fill(1, 100, 100);
        High_Read(st.s.high, *st.settings, st.s.session.Play_Mode);
        const auto before = st.s.high.High;
        EXPECT_EQ(High_Check(st.s.high, *st.settings, st.s.session.Play_Mode, st.s.player.Own_NM, c.t, kNow), c.entered)
            << c.t;
        EXPECT_EQ(st.names().join(u' '), QString::fromUtf8(c.names)) << c.t;
        if (c.entered) {
            const int slot = static_cast<int>(st.names().indexOf(QStringLiteral("はやて"))) + 1;
            EXPECT_EQ(st.s.high.High[slot].High_Time, c.t);
            for (int j = slot + 1; j <= 10; ++j)
                EXPECT_EQ(st.s.high.High[j], before[j - 1]) << c.t << " slot " << j;
        } else {
            EXPECT_EQ(st.s.high.High, before);
        }
        for (int k = 1; k <= 10; ++k)
            EXPECT_EQ(st.text(QStringLiteral("High_Time%1").arg(k)), QString::number(st.s.high.High[k].High_Time));
    }
}

// A slower time still rewrites all ten slots (an old date text comes back in today's form).
TEST(HighScores, AMissStillRewritesTheTable)
{
    Store st("HB");
    st.fill(1, 100, 100);
    st.put(QStringLiteral("High_YMD4"), QStringLiteral("1999/1/2"));
    High_Read(st.s.high, *st.settings, st.s.session.Play_Mode);
    EXPECT_FALSE(High_Check(st.s.high, *st.settings, st.s.session.Play_Mode, st.s.player.Own_NM, 5000, kNow));
    EXPECT_EQ(st.text(QStringLiteral("High_YMD4")), QStringLiteral("1999/01/02 00:00:00"));
}

// "HG" reads and writes keys 11..20 only; the "HB" table is left alone.
TEST(HighScores, GameTableUsesKeysElevenToTwenty)
{
    Store st("HG");
    st.fill(1, 100, 100);
    st.fill(11, 5000, 10);
    st.put(QStringLiteral("High_NM11"), QStringLiteral("げーむ"));
    High_Read(st.s.high, *st.settings, st.s.session.Play_Mode);
    EXPECT_EQ(st.s.high.High[1].High_NM, QStringLiteral("げーむ"));
    EXPECT_EQ(st.s.high.High[1].High_Time, 5000);

    EXPECT_TRUE(High_Check(st.s.high, *st.settings, st.s.session.Play_Mode, st.s.player.Own_NM, 150, kNow));
    EXPECT_EQ(st.text(QStringLiteral("High_NM11")), QStringLiteral("はやて"));
    EXPECT_EQ(st.text(QStringLiteral("High_NM12")), QStringLiteral("げーむ"));
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(st.text(QStringLiteral("High_NM%1").arg(k)), QStringLiteral("N%1").arg(k));
        EXPECT_EQ(st.text(QStringLiteral("High_Time%1").arg(k)), QString::number(k * 100));
    }
    st.settings->beginGroup(QStringLiteral("Setting"));
    EXPECT_EQ(st.settings->childKeys().size(), 60);
    st.settings->endGroup();
}

// Stored values that do not convert: a bad date gives the empty date and keeps the entry, a
// bad time empties the slot, which then goes after every timed entry; a name with a comma
// (read back as a list) stays one name.
TEST(HighScores, ValuesThatDoNotConvertGiveEmptyValues)
{
    Store st("HB");
    st.fill(1, 100, 100);
    st.put(QStringLiteral("High_YMD2"), QStringLiteral("きのう"));
    st.put(QStringLiteral("High_Time3"), QStringLiteral("12a"));
    st.put(QStringLiteral("High_Time4"), QStringLiteral("-7"));
    st.put(QStringLiteral("High_Time5"), QStringLiteral("99999999999"));
    st.settings->sync();
    {
        QSettings raw(st.dir.filePath(QStringLiteral("x.ini")), QSettings::IniFormat);
        raw.setValue(QStringLiteral("Setting/High_NM6"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
    }
    st.settings = std::make_unique<QSettings>(st.dir.filePath(QStringLiteral("x.ini")), QSettings::IniFormat);
    High_Read(st.s.high, *st.settings, st.s.session.Play_Mode);

    EXPECT_EQ(st.s.high.High[2].High_NM, QStringLiteral("N2"));
    EXPECT_EQ(st.s.high.High[2].High_Time, 200);
    EXPECT_EQ(st.s.high.High[2].High_YMD, emptyHighDate());
    EXPECT_EQ(st.s.high.High[3].High_NM, QStringLiteral("a, b"));
    EXPECT_EQ(st.s.high.High[3].High_Time, 600);
    EXPECT_EQ(st.s.high.High[4].High_Time, 700);
    EXPECT_EQ(st.s.high.High[7].High_Time, 1000);
    EXPECT_EQ(st.s.high.High[8], HighRec{});
    EXPECT_EQ(st.s.high.High[9], HighRec{});
    EXPECT_EQ(st.s.high.High[10], HighRec{});
}

// A slot whose time does not convert (or is beyond any race's time), or a table put out of
// order by hand, never lets an entry land above a faster one: the table is read in order of
// time, equal times as stored, empty slots last, and the next race goes where its time
// belongs.
TEST(HighScores, AnEntryNeverLandsAboveAFasterOne)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, const char*>> times;  // slot, stored time text
        const char* read;                                // names in order after reading
        int32_t raced;
        const char* after;  // names in order after the race
    };
    const Case cases[] = {
        {"slot 2 does not convert",
         {{2, "abc"}},
         "N1 N3 N4 N5 N6 N7 N8 N9 N10 **********",
         350,
         "N1 N3 はやて N4 N5 N6 N7 N8 N9 N10"},
        {"slot 3 beyond any race time",
         {{3, "720983"}},
         "N1 N2 N4 N5 N6 N7 N8 N9 N10 **********",
         50,
         "はやて N1 N2 N4 N5 N6 N7 N8 N9 N10"},
        {"slots out of order",
         {{1, "900"}, {9, "100"}},
         "N9 N2 N3 N4 N5 N6 N7 N8 N1 N10",
         850,
         "N9 N2 N3 N4 N5 N6 N7 N8 はやて N1"},
        {"equal times keep their order",
         {{4, "300"}},
         "N1 N2 N3 N4 N5 N6 N7 N8 N9 N10",
         300,
         "N1 N2 はやて N3 N4 N5 N6 N7 N8 N9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store st("HB");
        st.fill(1, 100, 100);
        for (const auto& [slot, text] : c.times)
            st.put(QStringLiteral("High_Time%1").arg(slot), QString::fromLatin1(text));
        High_Read(st.s.high, *st.settings, st.s.session.Play_Mode);
        EXPECT_EQ(st.names().join(u' '), QString::fromUtf8(c.read));
        for (int i = 2; i <= 10; ++i)
            EXPECT_LE(st.s.high.High[i - 1].High_Time, st.s.high.High[i].High_Time) << i;
        EXPECT_TRUE(High_Check(st.s.high, *st.settings, st.s.session.Play_Mode, st.s.player.Own_NM, c.raced, kNow));
        EXPECT_EQ(st.names().join(u' '), QString::fromUtf8(c.after));
    }
}

// A race time beyond 59:59.99 (a clock that jumped) is entered as 359999, never above it.
TEST(HighScores, NoStoredTimeExceedsTheNoTimeValue)
{
    Store st("HB");
    High_Read(st.s.high, *st.settings, st.s.session.Play_Mode);
    EXPECT_TRUE(High_Check(st.s.high, *st.settings, st.s.session.Play_Mode, st.s.player.Own_NM, 720983, kNow));
    EXPECT_EQ(st.s.high.High[1].High_Time, kNoTime);
    EXPECT_EQ(st.text(QStringLiteral("High_Time1")), QStringLiteral("359999"));
}

// "Saved" tells the truth about this save: a store file QSettings could not parse (when it
// was read at start, or when it changed on the disk during the run) is still saved, and said
// to be; a store that cannot be written is said not to be.
TEST(HighScores, SavedReportsThisSaveOnly)
{
    const QByteArray unparsable = "[Setting\nHigh_NM1=old\nthis line has no equals sign\n";
    for (bool changedDuringTheRun : {false, true}) {
        SCOPED_TRACE(changedDuringTheRun ? "file damaged during the run" : "file damaged before the start");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.ini"));
        if (!changedDuringTheRun) {
            ASSERT_TRUE(test::putFileBytes(path, unparsable));
        }
        QSettings store(path, QSettings::IniFormat);
        AppState s;
        s.session.Play_Mode = PlayMode::StudyHigh;
        s.player.Own_NM = QStringLiteral("はやて");
        High_Read(s.high, store, s.session.Play_Mode);
        if (changedDuringTheRun) {
            ASSERT_TRUE(test::putFileBytes(path, unparsable));
        }
        bool saved = false;
        EXPECT_TRUE(High_Check(s.high, store, s.session.Play_Mode, s.player.Own_NM, 4321, kNow, &saved));
        EXPECT_TRUE(saved);
        QSettings back(path, QSettings::IniFormat);
        EXPECT_EQ(back.value(QStringLiteral("Setting/High_Time1")).toString(), QStringLiteral("4321"));
        EXPECT_EQ(back.status(), QSettings::NoError);
        // The next race of the run is saved and said to be, too.
        saved = false;
        High_Check(s.high, store, s.session.Play_Mode, s.player.Own_NM, 5000, kNow, &saved);
        EXPECT_TRUE(saved);
    }

    QTemporaryDir dir;
    ASSERT_TRUE(test::putFileBytes(dir.filePath(QStringLiteral("a file")), "x"));
    QSettings store(dir.filePath(QStringLiteral("a file/x.ini")), QSettings::IniFormat);
    AppState s;
    s.session.Play_Mode = PlayMode::StudyHigh;
    bool saved = true;
    High_Check(s.high, store, s.session.Play_Mode, s.player.Own_NM, 4321, kNow, &saved);
    EXPECT_FALSE(saved);
}

// A store file far beyond any real size (a few kilobytes) is neither read at start nor
// written: the game keeps its tables for the run and the file stays as it is.
TEST(HighScores, AStoreFarBeyondAnyRealSizeIsLeftAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Pako_Rin/Pako_Rin.conf"));
    QDir().mkpath(dir.filePath(QStringLiteral("Pako_Rin")));
    QByteArray big = "[Setting]\nHigh_Time1=100\n";
    big += "Filler=" + QByteArray(kMaxStoreBytes, 'x') + '\n';
    ASSERT_TRUE(test::putFileBytes(path, big));

    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(false);
    const HighStorePlace place = highStorePlace();
    QStandardPaths::setTestModeEnabled(true);
    qputenv("XDG_CONFIG_HOME", oldConfig);
    EXPECT_EQ(place.file, path);
    EXPECT_EQ(place.problem, HighStorePlace::Problem::Unusable);

    // Should it grow that large during a run, the next save leaves it alone too.
    QSettings store(dir.filePath(QStringLiteral("small.ini")), QSettings::IniFormat);
    AppState s;
    s.session.Play_Mode = PlayMode::StudyHigh;
    ASSERT_TRUE(test::putFileBytes(store.fileName(), big));
    bool saved = true;
    High_Check(s.high, store, s.session.Play_Mode, s.player.Own_NM, 4321, kNow, &saved);
    EXPECT_FALSE(saved);
    EXPECT_EQ(test::fileBytes(path), big);
    EXPECT_EQ(test::fileBytes(store.fileName()), big);
}

// Without a usable home folder there is no place for the store at all (rather than
// "/.config" at the root of the disk); with one, the store is in its configuration folder.
TEST(HighScores, NoHomeFolderMeansNoStoreOnTheDisk)
{
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir home;
    struct Case {
        const char* what;
        const char* home;
        bool usable;
    };
    const Case cases[] = {
        {"HOME unset", nullptr, false},   {"HOME empty", "", false},
        {"HOME at the root", "/", false}, {"HOME not a folder", "/nonexistent/home", false},
        {"HOME a folder", "", true},
    };
    qunsetenv("XDG_CONFIG_HOME");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.usable)
            qputenv("HOME", home.path().toLocal8Bit());
        else if (c.home)
            qputenv("HOME", c.home);
        else
            qunsetenv("HOME");
        const HighStorePlace place = highStorePlace();
        EXPECT_EQ(place.problem == HighStorePlace::Problem::None, c.usable);
        EXPECT_EQ(place.file.isEmpty(), !c.usable);
        if (c.usable) {
            EXPECT_TRUE(place.file.startsWith(home.path() + u'/')) << place.file.toStdString();
        }
    }
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

// The stored date is read back from the fixed form and from the other common forms.
TEST(HighScores, DateTextsInCommonForms)
{
    struct Case {
        const char* text;
        QDateTime when;
    };
    const QDateTime full(QDate(2009, 3, 7), QTime(8, 5, 4));
    const QDateTime day(QDate(2009, 3, 7), QTime(0, 0));
    const Case cases[] = {
        {"2009/03/07 08:05:04", full},
        {"2009/3/7 8:05:04", full},
        {"2009-03-07 08:05:04", full},
        {"2009-03-07T08:05:04", full},
        {"3/7/2009 8:05:04 AM", full},
        {"2009年3月7日 8:05:04", full},
        {"  2009/03/07   08:05:04 ", full},
        {"2009/03/07", day},
        {"2009/3/7", day},
        {"2009-03-07", day},
        {"2009年3月7日", day},
        {"1980/01/01", emptyHighDate()},
    };
    for (const Case& c : cases) {
        const std::optional<QDateTime> got = parseHighDate(QString::fromUtf8(c.text));
        ASSERT_TRUE(got.has_value()) << c.text;
        EXPECT_EQ(*got, c.when) << c.text;
    }
    for (const char* bad : {"", "きのう", "2009/13/07", "2009/02/30 10:00:00", "07", "12:00:00"})
        EXPECT_FALSE(parseHighDate(QString::fromUtf8(bad)).has_value()) << bad;
    EXPECT_EQ(highDateText(full), QStringLiteral("2009/03/07 08:05:04"));
    EXPECT_EQ(parseHighDate(highDateText(full)), full);

    EXPECT_EQ(parseHighTime(QStringLiteral(" 8345 ")), 8345);
    EXPECT_EQ(parseHighTime(QStringLiteral("0")), 0);
    for (const char* bad : {"", "-1", "1.5", "x", "2147483648"})
        EXPECT_FALSE(parseHighTime(QString::fromLatin1(bad)).has_value()) << bad;
}
