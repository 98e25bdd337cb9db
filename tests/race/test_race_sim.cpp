#include "simulation/race_autopilot.h"
#include "records/review_file.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

using namespace pako;

namespace {

const PlayMode kModes[] = {PlayMode::Study, PlayMode::Review, PlayMode::StudyHigh, PlayMode::Game, PlayMode::GameHigh};

std::vector<QuesRec> reviewList(int count)
{
    std::vector<QuesRec> list;
    for (int i = 0; i < count; ++i) {
        const int16_t a = static_cast<int16_t>(i % 9 + 1), b = static_cast<int16_t>(i % 4);
        list.push_back(QuesRec{a, b, static_cast<int16_t>(a + b), QString::number(a) + u'+' + QString::number(b), 0});
    }
    return list;
}

int obstaclesInUse(const PreparedRace& p)
{
    int used = 0;
    while (used < p.state().questions.QuesCnt && p.race().Obstacle[static_cast<size_t>(used) + 1].Frame != 0)
        ++used;
    return used;
}

// Runs a command line of race_sim and returns its JSON lines.
QList<QJsonObject> runSim(const QStringList& args, int* exitCode = nullptr, QString* errors = nullptr)
{
    QProcess sim;
    sim.start(QStringLiteral(RACE_SIM_PATH), args);
    if (!sim.waitForFinished(60000)) {
        ADD_FAILURE() << "race_sim still running: " << args.join(u' ').toStdString();
        sim.kill();
        sim.waitForFinished();
    }
    if (exitCode)
        *exitCode = sim.exitCode();
    if (errors)
        *errors = QString::fromUtf8(sim.readAllStandardError());
    QList<QJsonObject> races;
    for (const QByteArray& line : sim.readAllStandardOutput().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        races << doc.object();
    }
    return races;
}

}  // namespace

// Every race ends, in every mode, whatever the autopilot's accuracy; a child who always answers
// right never crashes; each obstacle in use is either cleared or crashed into once.
TEST(RaceSimulation, TwoHundredRacesPerModeAllEnd)
{
    for (PlayMode mode : kModes) {
        SCOPED_TRACE(playModeCode(mode).toStdString());
        for (int batch = 0; batch < 2; ++batch) {
            SimSetup setup;
            setup.mode = mode;
            setup.seed = 1000 + static_cast<uint64_t>(batch);
            setup.accuracy = batch == 0 ? 1.0 : 0.6;
            setup.kinds = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
            setup.wrong = reviewList(30);
            PreparedRace race(setup);
            int wrongTotal = 0;
            for (int n = 0; n < 100; ++n) {
                ASSERT_TRUE(race.run(20000)) << "race " << n << " did not end";
                const AppState& s = race.state();
                EXPECT_EQ(s.outcome.Goal_Next - 1, s.params.Horse_Last - s.params.Horse_First + 1);
                EXPECT_EQ(s.outcome.Right_Su + s.outcome.Wrong_Su, obstaclesInUse(race));
                if (setup.accuracy == 1.0) {
                    ASSERT_EQ(s.outcome.Wrong_Su, 0) << "race " << n;
                }
                wrongTotal += s.outcome.Wrong_Su;
                race.finish();
            }
            if (setup.accuracy < 1.0) {
                EXPECT_GT(wrongTotal, 0);
            }
        }
    }
}

// A seed gives the same races every time.
TEST(RaceSimulation, SameSeedSameRaces)
{
    auto runOnce = [](uint64_t seed) {
        SimSetup setup;
        setup.seed = seed;
        setup.accuracy = 0.5;
        setup.kinds = {3, 8, 11};
        PreparedRace race(setup);
        QStringList trace;
        for (int n = 0; n < 3; ++n) {
            race.run(20000);
            const AppState& s = race.state();
            trace << QString::number(race.ticks()) << race.race().D_Time << s.outcome.Goal_Time[4];
            for (int i = 1; i <= s.questions.QuesCnt; ++i)
                trace << s.questions.Ques[static_cast<size_t>(i)].QText
                        + QString::number(s.questions.Ques[static_cast<size_t>(i)].Status);
            race.finish();
        }
        return trace;
    };
    EXPECT_EQ(runOnce(5), runOnce(5));
    EXPECT_NE(runOnce(5), runOnce(6));
}

// The command line tool: three finished high-score study races, each with the 24 questions
// of every kind twice (ten "+", ten "-", two "×", two "÷").
TEST(RaceSimTool, HighScoreStudyRacesAsJsonLines)
{
    const QList<QJsonObject> races = runSim({"--mode", "HB", "--seed", "1", "--races", "3"});
    ASSERT_EQ(races.size(), 3);
    for (const QJsonObject& race : races) {
        EXPECT_TRUE(race.value("finished").toBool());
        EXPECT_EQ(race.value("mode").toString(), QStringLiteral("HB"));
        EXPECT_EQ(race.value("wrong").toInt(), 0);
        EXPECT_GT(race.value("ticks").toInt(), 0);
        EXPECT_EQ(race.value("goal_course").toArray(), QJsonArray({1}));
        EXPECT_EQ(race.value("goal_time").toArray().first().toString(), race.value("player_time").toString());
        const QJsonArray questions = race.value("questions").toArray();
        ASSERT_EQ(questions.size(), 24);
        int plus = 0, minus = 0, times = 0, divide = 0;
        for (const QJsonValue& q : questions) {
            const QString text = q.toObject().value("text").toString();
            plus += text.contains(u'+');
            minus += text.contains(u'-');
            times += text.contains(QChar(0x00D7));
            divide += text.contains(QChar(0x00F7));
            for (const char* key : {"num1", "num2", "ans", "status"})
                EXPECT_TRUE(q.toObject().contains(QLatin1String(key)));
        }
        EXPECT_EQ(plus, 10);
        EXPECT_EQ(minus, 10);
        EXPECT_EQ(times, 2);
        EXPECT_EQ(divide, 2);
        EXPECT_EQ(race.value("right").toInt() + race.value("wrong").toInt(), race.value("obstacles_used").toInt());
    }
    EXPECT_EQ(runSim({"--mode", "HB", "--seed", "1", "--races", "3"}), races);
}

// A review file is raced in its stored order, duplicates included.
TEST(RaceSimTool, RacesAReviewFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<QuesRec> list{QuesRec{}};
    for (const QuesRec& q : reviewList(3))
        list.push_back(q);
    list.push_back(list[3]);
    QFile file(dir.filePath("taro.wrg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    writeReviewList(file, list, 4);
    file.close();
    const QList<QJsonObject> races = runSim({"--mode", "WB", "--wrong", file.fileName(), "--accuracy", "0"});
    ASSERT_EQ(races.size(), 1);
    const QJsonArray questions = races[0].value("questions").toArray();
    ASSERT_EQ(questions.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(questions[i].toObject().value("text").toString(), list[static_cast<size_t>(i) + 1].QText);
    EXPECT_TRUE(races[0].value("finished").toBool());
    EXPECT_EQ(races[0].value("wrong").toInt(), 4);  // accuracy 0: every first answer wrong
    EXPECT_EQ(races[0].value("right").toInt(), 0);
}

// Each option the simulator cannot act on as written is refused with a message and status 2,
// at once: a review file that is a named pipe (which would keep it waiting), a chance that is
// not a number, an empty place in the kinds, a review file for a mode that races none.
TEST(RaceSimTool, RefusesBadOptions)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe.wrg"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString wrg = dir.filePath(QStringLiteral("x.wrg"));
    {
        QFile file(wrg);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4, '\0'));
    }
    for (const QStringList& args :
         {QStringList{"--mode", "XB"}, QStringList{"--kyori", "7"}, QStringList{"--accuracy", "2"},
          QStringList{"--kinds", "13"}, QStringList{"--mode", "WB", "--wrong", "/nonexistent/x.wrg"},
          QStringList{"--mode", "WB", "--wrong", pipe}, QStringList{"--mode", "WB", "--wrong", dir.path()},
          QStringList{"--accuracy", "nan"}, QStringList{"--accuracy", "inf"}, QStringList{"--accuracy", "-0.5"},
          QStringList{"--kinds", "1,,2"}, QStringList{"--kinds", "1,2,"}, QStringList{"--kinds", ",1"},
          QStringList{"--kinds", ""}, QStringList{"--mode", "B", "--wrong", wrg},
          QStringList{"--mode", "HB", "--wrong", wrg}, QStringList{"--aids", "wait,nope"},
          QStringList{"--aids", "Wait"}}) {
        int code = 0;
        QString errors;
        EXPECT_TRUE(runSim(args, &code, &errors).isEmpty()) << args.join(' ').toStdString();
        EXPECT_EQ(code, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(errors.startsWith(QStringLiteral("race_sim: "))) << errors.toStdString();
    }
    int code = -1;
    EXPECT_EQ(runSim({"--kinds", " 1, 5 ,11", "--races", "1"}, &code).size(), 1);
    EXPECT_EQ(code, 0);
}

// With every aid on, races end in every mode, and each aid is seen at work where the mode has
// it: the hint at the start, computer horses that stand while the child stands to think (the
// plain modes), the answer on the board after a miss (the study modes).
TEST(RaceSimulation, RacesWithAidsAllEndAndShowEachAid)
{
    for (PlayMode mode : kModes) {
        SCOPED_TRACE(playModeCode(mode).toStdString());
        SimSetup setup;
        setup.mode = mode;
        setup.seed = 77;
        setup.accuracy = 0.5;
        setup.kinds = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        setup.wrong = reviewList(30);
        setup.aids = LearningAids{true, true, true};
        PreparedRace race(setup);
        bool hint = false, answer = false, waited = false;
        for (int n = 0; n < 20; ++n) {
            race.start();
            bool over = false;
            while (!over && race.ticks() < 20000) {
                over = race.step();
                const RaceState& r = race.race();
                hint = hint || r.First_Hint;
                answer = answer || r.Answer_Shown != 0;
                if (r.Horses_Waiting) {
                    waited = true;
                    const size_t own = static_cast<size_t>(race.state().player.Own_Course);
                    EXPECT_EQ(r.Horse_Speed[own], 0.0f);
                }
            }
            ASSERT_TRUE(over) << "race " << n << " did not end";
            const AppState& s = race.state();
            EXPECT_EQ(s.outcome.Goal_Next - 1, s.params.Horse_Last - s.params.Horse_First + 1);
            EXPECT_EQ(s.outcome.Right_Su + s.outcome.Wrong_Su, obstaclesInUse(race));
            EXPECT_EQ(s.outcome.Aids, setup.aids);
            race.finish();
        }
        EXPECT_TRUE(hint);
        EXPECT_EQ(answer, isStudyMode(mode));
        EXPECT_EQ(waited, isPlainMode(mode));
    }
}

// --aids names the aids on every line; without the option no line carries the key (the lines of
// the game before there were aids), and an empty list names none.
TEST(RaceSimTool, AidsOnEveryLine)
{
    const QList<QJsonObject> aided =
        runSim({"--mode", "G", "--seed", "3", "--races", "3", "--aids", "show-answer,wait,hint"});
    ASSERT_EQ(aided.size(), 3);
    for (const QJsonObject& race : aided) {
        EXPECT_TRUE(race.value("finished").toBool());
        EXPECT_EQ(race.value("aids").toArray(), QJsonArray({"show-answer", "wait", "hint"}));
    }
    const QList<QJsonObject> one = runSim({"--seed", "3", "--aids", " hint "});
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one.first().value("aids").toArray(), QJsonArray({"hint"}));
    const QList<QJsonObject> none = runSim({"--seed", "3", "--aids", ""});
    ASSERT_EQ(none.size(), 1);
    EXPECT_EQ(none.first().value("aids").toArray(), QJsonArray());
    const QList<QJsonObject> plain = runSim({"--seed", "3"});
    ASSERT_EQ(plain.size(), 1);
    EXPECT_FALSE(plain.first().contains("aids"));
    // No aid, named or not, changes the race itself.
    QJsonObject withoutKey = none.first();
    withoutKey.remove("aids");
    EXPECT_EQ(withoutKey, plain.first());
}
