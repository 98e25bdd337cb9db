#include "records/race_end.h"

#include "records/player_file.h"
#include "records/review_file.h"
#include "tests/support/modes.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace pako;

namespace {

using Steps = std::vector<RaceEndStep>;

const QDateTime kNow(QDate(2024, 5, 6), QTime(14, 3, 9));

// A player "hana" in a folder of its own, who just finished second on course 2 of a 1000 m race
// (the player's own horse shares second place with course 4).
struct Finished {
    QTemporaryDir dir;
    QSettings store;
    AppState s;
    explicit Finished(const char* mode) : store(dir.filePath(QStringLiteral("store.ini")), QSettings::IniFormat)
    {
        s.session.AppPath = dir.path() + u'/';
        s.session.UserNM = QStringLiteral("hana");
        s.session.UserFile = s.session.AppPath + QStringLiteral("hana.dat");
        s.session.Play_Mode = test::modeOf(mode);
        s.player.Own_Course = 2;
        s.player.Etc_Course = {0, 1, 3, 4};
        s.player.Own_NM = QStringLiteral("はやて");
        s.params.Race_Kyori = 10;
        s.outcome.Goal_Course = {0, 3, 4, 2, 1};
        s.outcome.Goal_Time = {QString(), "00:40:00", "00:41:00", "00:41:00", "00:45:00"};
        s.questions.Ques = {QuesRec{}, QuesRec{7, 2, 9, "7+2", 1}, QuesRec{3, 1, 4, "3+1", 9}};
        s.questions.QuesCnt = 2;
        s.review.Wrg_File = s.session.AppPath + QStringLiteral("hana.wrg");
    }
    Steps end(int32_t time = 4100)
    {
        return recordRaceEnd({s.session, s.params, s.questions, s.outcome, s.player, s.review, s.high}, store, time,
                             kNow);
    }
};

}  // namespace

// The records count the player's shared place and time without any window having shown the
// race result, and the study race's missed sum is kept for review.
TEST(RaceEnd, StudyRaceCountsThePlaceAndKeepsTheMissedSum)
{
    Finished f(" B");
    EXPECT_EQ(f.end(), Steps{});
    const SeisekiRec& row = f.s.player.Seiseki[2];
    EXPECT_EQ(row.Kaisu, 1);
    EXPECT_EQ(row.Best_Time, 4100);
    EXPECT_EQ(row.Juni_Su[2], 1);

    PlayerData stored;
    ASSERT_TRUE(Dat_Read(f.s.session, stored));
    EXPECT_EQ(stored, f.s.player);
    ReviewList review;
    ASSERT_TRUE(Wrg_Read(review, f.s.session));
    ASSERT_EQ(review.WrongCnt, 1);
    EXPECT_EQ(review.WrongQues[1].QText, QStringLiteral("7+2"));
}

// What the window is asked to show, by mode and outcome.
TEST(RaceEnd, StepsByMode)
{
    struct Case {
        const char* what;
        const char* mode;
        int32_t time;
        bool folderGone;
        Steps steps;
    };
    const Case cases[] = {
        {"game race", " G", 4100, false, {}},
        {"study race, folder gone", " B", 4100, true, {RaceEndStep::ReviewSaveFailed, RaceEndStep::DataSaveFailed}},
        {"game race, folder gone", " G", 4100, true, {RaceEndStep::DataSaveFailed}},
        {"review with one sum left", "WB", 4100, false, {}},
        {"high score entered", "HB", 4100, false, {RaceEndStep::HighEntered, RaceEndStep::ShowHighTable}},
        {"game high score entered", "HG", 9000, false, {RaceEndStep::HighEntered, RaceEndStep::ShowHighTable}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Finished f(c.mode);
        if (c.folderGone)
            f.s.session.AppPath = f.s.session.AppPath + QStringLiteral("gone/");
        f.s.session.UserFile = f.s.session.AppPath + QStringLiteral("hana.dat");
        f.s.review.Wrg_File = f.s.session.AppPath + QStringLiteral("hana.wrg");
        EXPECT_EQ(f.end(c.time), c.steps);
        EXPECT_EQ(QFile::exists(f.s.session.UserFile), !c.folderGone && isPlainMode(f.s.session.Play_Mode));
    }
}

// Review mode closes the window once every stored sum has been answered; a high-score race
// slower than all ten entries is told so and changes nothing in the table.
TEST(RaceEnd, ReviewClearedClosesAndAMissedHighScoreSaysSo)
{
    Finished review("WB");
    review.s.review.WrongQues = {QuesRec{}, QuesRec{3, 1, 4, "3+1", 0}};
    review.s.review.WrongCnt = 1;
    review.s.questions.Ques = {QuesRec{}, QuesRec{3, 1, 4, "3+1", 9}};
    review.s.questions.QuesCnt = 1;
    EXPECT_EQ(review.end(), Steps{RaceEndStep::CloseWindow});
    EXPECT_EQ(review.s.review.WrongCnt, 0);

    Finished high("HB");
    for (int i = 1; i <= 10; ++i)
        high.s.high.High[i] = HighRec{QStringLiteral("N"), kNow, 1000 + i};
    const HighTable before = high.s.high;
    EXPECT_EQ(high.end(5000), Steps{RaceEndStep::HighMissed});
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(high.s.high.High[i], before.High[i]) << i;
}

// A high-score race run with the waiting horses makes no entry, however fast, and says why; the
// table and its store stay as they were. The other aids leave the table to the race's time.
TEST(RaceEnd, NoHighScoreFromARaceWithWaitingHorses)
{
    struct Case {
        const char* mode;
        LearningAids aids;
        Steps steps;
    };
    const Case cases[] = {
        {"HB", LearningAids{false, true, false}, Steps{RaceEndStep::HighNotWithAids}},
        {"HG", LearningAids{true, true, true}, Steps{RaceEndStep::HighNotWithAids}},
        {"HB", LearningAids{true, false, true}, Steps{RaceEndStep::HighEntered, RaceEndStep::ShowHighTable}},
        {"HG", LearningAids{}, Steps{RaceEndStep::HighEntered, RaceEndStep::ShowHighTable}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.aids.names().join(u',').toStdString());
        Finished f(c.mode);
        f.s.outcome.Aids = c.aids;
        const HighTable before = f.s.high;
        EXPECT_EQ(f.end(1234), c.steps);
        const bool entered = c.steps.front() == RaceEndStep::HighEntered;
        EXPECT_EQ(f.s.high.High[1].High_Time, entered ? 1234 : kNoTime);
        if (!entered) {
            EXPECT_TRUE(f.s.high.High == before.High);
            EXPECT_TRUE(f.store.allKeys().isEmpty());
        }
    }
}
