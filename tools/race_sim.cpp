// race_sim: whole races run headless through the race engine, with an autopilot child at the
// keys and a clock that moves 30 ms a tick. One JSON object per race, one per line.
//
//   race_sim --mode HB --seed 1 --races 3
//   race_sim --mode " B" --kinds 3,8,11 --kyori 10 --accuracy 0.7
//   race_sim --mode WB --wrong player.wrg
//   race_sim --mode B --aids show-answer,wait,hint --accuracy 0.7
#include "common/file_read.h"
#include "common/state.h"
#include "questions/question_gen.h"
#include "simulation/race_autopilot.h"
#include "records/review_file.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <optional>

using namespace pako;

namespace {

// Mode codes as typed: "B" and "G" stand for " B" and " G", since a leading blank is easily
// lost on a command line.
std::optional<PlayMode> modeFromOption(const QString& text)
{
    const QString t = text.trimmed().toUpper();
    return playModeFromCode(t.size() == 1 ? QLatin1Char(' ') + t : t);
}

// Without a review file, a review race gets a list made like a study race's questions.
std::vector<QuesRec> madeUpReviewList(uint64_t seed, const std::vector<int>& kinds)
{
    SeededRandom rnd(seed + 1);
    RaceQuestions made;
    for (int i = 1; i <= 30; ++i)
        MakeQues(made, rnd, i, kinds[static_cast<size_t>(i) % kinds.size()]);
    return {made.Ques.begin() + 1, made.Ques.end()};
}

// The aids by their names, comma-separated; an empty list is all off. Nothing for a name
// that is not an aid's.
std::optional<LearningAids> aidsFromOption(const QString& text)
{
    LearningAids aids;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (name == QStringLiteral("show-answer"))
            aids.showAnswer = true;
        else if (name == QStringLiteral("wait"))
            aids.waitingHorses = true;
        else if (name == QStringLiteral("hint"))
            aids.firstHint = true;
        else
            return std::nullopt;
    }
    return aids;
}

QJsonObject raceRecord(PreparedRace& p, int number, uint64_t seed, bool finished)
{
    const AppState& s = p.state();
    const RaceState& r = p.race();
    QJsonArray goalCourse;
    QJsonArray goalTime;
    for (int i = 1; i < s.outcome.Goal_Next && i <= 4; ++i) {
        goalCourse.append(s.outcome.Goal_Course[static_cast<size_t>(i)]);
        goalTime.append(s.outcome.Goal_Time[static_cast<size_t>(i)]);
    }
    int used = 0;
    QJsonArray questions;
    for (int i = 1; i <= s.questions.QuesCnt; ++i) {
        const QuesRec& q = s.questions.Ques[static_cast<size_t>(i)];
        if (r.Obstacle[static_cast<size_t>(i)].Frame != 0 && used == i - 1)
            used = i;
        questions.append(QJsonObject{{QStringLiteral("text"), q.QText},
                                     {QStringLiteral("num1"), q.Num1},
                                     {QStringLiteral("num2"), q.Num2},
                                     {QStringLiteral("ans"), q.Ans},
                                     {QStringLiteral("status"), q.Status}});
    }
    return QJsonObject{{QStringLiteral("race"), number},
                       {QStringLiteral("mode"), playModeCode(s.session.Play_Mode)},
                       {QStringLiteral("seed"), QString::number(seed)},
                       {QStringLiteral("finished"), finished},
                       {QStringLiteral("ticks"), static_cast<qint64>(p.ticks())},
                       {QStringLiteral("player_time"), r.D_Time},
                       {QStringLiteral("goal_course"), goalCourse},
                       {QStringLiteral("goal_time"), goalTime},
                       {QStringLiteral("right"), s.outcome.Right_Su},
                       {QStringLiteral("wrong"), s.outcome.Wrong_Su},
                       {QStringLiteral("obstacles_used"), used},
                       {QStringLiteral("questions"), questions}};
}

// A review file is read whole into memory first; none the game writes comes near this.
constexpr qint64 kMaxReviewFileBytes = 64 * 1024 * 1024;

int fail(const QString& message)
{
    QTextStream(stderr) << "race_sim: " << message << '\n';
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Runs whole races headless with an autopilot; one JSON line per race."));
    parser.addHelpOption();
    const QCommandLineOption modeOpt(QStringLiteral("mode"), QStringLiteral("B, G, WB, HB or HG (default B)."),
                                     QStringLiteral("mode"), QStringLiteral("B"));
    const QCommandLineOption seedOpt(QStringLiteral("seed"), QStringLiteral("Random seed (default 1)."),
                                     QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption racesOpt(QStringLiteral("races"), QStringLiteral("Races to run (default 1)."),
                                      QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption accuracyOpt(QStringLiteral("accuracy"),
                                         QStringLiteral("Chance 0..1 of a right first answer (default 1)."),
                                         QStringLiteral("p"), QStringLiteral("1"));
    const QCommandLineOption kindsOpt(QStringLiteral("kinds"),
                                      QStringLiteral("Question kinds 1..12, e.g. 1,5,11 (default 1)."),
                                      QStringLiteral("list"), QStringLiteral("1"));
    const QCommandLineOption kyoriOpt(QStringLiteral("kyori"),
                                      QStringLiteral("Course length x 100 m: 5, 10, 15 or 20 (default 5)."),
                                      QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption wrongOpt(QStringLiteral("wrong"), QStringLiteral("Review file to race in WB."),
                                      QStringLiteral("file"));
    const QCommandLineOption aidsOpt(
        QStringLiteral("aids"),
        QStringLiteral("Learning aids on, e.g. show-answer,wait,hint (default none); each line then names them."),
        QStringLiteral("list"));
    const QCommandLineOption maxTicksOpt(
        QStringLiteral("max-ticks"),
        QStringLiteral("Ticks after which a race counts as not finished (default 100000)."), QStringLiteral("n"),
        QStringLiteral("100000"));
    parser.addOptions({modeOpt, seedOpt, racesOpt, accuracyOpt, kindsOpt, kyoriOpt, wrongOpt, aidsOpt, maxTicksOpt});
    if (!parser.parse(app.arguments()))
        return fail(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }

    SimSetup setup;
    const std::optional<PlayMode> mode = modeFromOption(parser.value(modeOpt));
    if (!mode)
        return fail(QStringLiteral("unknown mode: ") + parser.value(modeOpt));
    setup.mode = *mode;
    bool ok = false;
    setup.seed = parser.value(seedOpt).toULongLong(&ok);
    if (!ok)
        return fail(QStringLiteral("--seed needs a whole number"));
    const int races = parser.value(racesOpt).toInt(&ok);
    if (!ok || races < 0)
        return fail(QStringLiteral("--races needs a whole number"));
    setup.accuracy = parser.value(accuracyOpt).toDouble(&ok);
    // NaN passes both comparisons below; so does an infinity's sign check on its own.
    if (!ok || !std::isfinite(setup.accuracy) || setup.accuracy < 0 || setup.accuracy > 1)
        return fail(QStringLiteral("--accuracy needs a number from 0 to 1"));
    setup.kyori = parser.value(kyoriOpt).toInt(&ok);
    if (!ok || (setup.kyori != 5 && setup.kyori != 10 && setup.kyori != 15 && setup.kyori != 20))
        return fail(QStringLiteral("--kyori needs 5, 10, 15 or 20"));
    const qint64 maxTicks = parser.value(maxTicksOpt).toLongLong(&ok);
    if (!ok || maxTicks < 1)
        return fail(QStringLiteral("--max-ticks needs a whole number above 0"));
    setup.kinds.clear();
    // Kinds are separated by commas (blanks around them allowed); an empty place between two
    // commas is a typing mistake, not a kind.
    const QStringList kindTexts = parser.value(kindsOpt).split(u',');
    for (const QString& t : kindTexts) {
        if (t.trimmed().isEmpty())
            return fail(QStringLiteral("--kinds has an empty place in ") + parser.value(kindsOpt));
        const int k = t.toInt(&ok);
        if (!ok || k < 1 || k > kQuesKinds)
            return fail(QStringLiteral("--kinds takes kind numbers 1 to 12, not ") + t);
        setup.kinds.push_back(k);
    }
    if (setup.kinds.empty())
        return fail(QStringLiteral("--kinds needs at least one kind"));

    // Only a run that names its aids writes them: the lines of a run without the option stay
    // those of the game before there were aids.
    const bool namesAids = parser.isSet(aidsOpt);
    if (namesAids) {
        const std::optional<LearningAids> aids = aidsFromOption(parser.value(aidsOpt));
        if (!aids)
            return fail(QStringLiteral("--aids takes show-answer, wait and hint, not ") + parser.value(aidsOpt));
        setup.aids = *aids;
    }

    if (parser.isSet(wrongOpt)) {
        if (setup.mode != PlayMode::Review)
            return fail(QStringLiteral("--wrong is for review races: add --mode WB"));
        // Only a regular file: a named pipe would keep the simulator waiting for a writer.
        std::optional<QByteArray> bytes = readRegularFile(parser.value(wrongOpt), kMaxReviewFileBytes);
        if (!bytes)
            return fail(QStringLiteral("cannot read ") + parser.value(wrongOpt)
                        + QStringLiteral(" (not a file, or far too large for a review file)"));
        QBuffer file(&*bytes);
        file.open(QIODevice::ReadOnly);
        std::vector<QuesRec> list = readReviewList(file);
        setup.wrong.assign(list.begin() + 1, list.end());
    } else if (setup.mode == PlayMode::Review) {
        setup.wrong = madeUpReviewList(setup.seed, setup.kinds);
    }

    PreparedRace race(setup);
    QTextStream out(stdout);
    for (int n = 1; n <= races; ++n) {
        const bool finished = race.run(maxTicks);
        QJsonObject record = raceRecord(race, n, setup.seed, finished);
        if (namesAids)
            record.insert(QStringLiteral("aids"), QJsonArray::fromStringList(race.state().outcome.Aids.names()));
        out << QJsonDocument(record).toJson(QJsonDocument::Compact) << '\n';
        out.flush();
        race.finish();
    }
    return 0;
}
