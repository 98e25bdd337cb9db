/*
 * Turns one race's session, outcome, questions and answer log into a HistoryRace. The race's own
 * fields are always filled. In a study mode, each question slot from 1 to the last one kept that
 * was answered or shown becomes a HistoryAnswer, which joins the question record with its log
 * entry. operatorOf takes the sign from the text, because a review sum's kind cannot give it.
 */
#include "history/race_history.h"

#include "common/race_outcome.h"

#include <QStringList>

namespace pako {

namespace {

// The operator of a sum's text: the first one after the first number (a review sum carries no
// kind to tell it).
QString operatorOf(const QString& text)
{
    // Index 0 is skipped because it belongs to the first number; for "12-3" the loop passes '2'
    // and returns "-".
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'+' || c == u'-' || c == QChar(0x00D7) || c == QChar(0x00F7))
            return QString(c);
    }
    // Empty when the text holds none of the four signs.
    return {};
}

}  // namespace

HistoryRace historyOfRace(const RaceHistoryInput& in)
{
    HistoryRace race;
    const PlayMode mode = in.session.Play_Mode;
    race.player = in.session.UserNM;
    race.startedAt = in.startedAt;
    race.mode = playModeCode(mode).trimmed();
    race.courseMetres = in.params.Race_Kyori * 100;
    race.timeCs = in.playerTime;
    // A place is given only to a finished race in a plain mode; every other race keeps 0.
    race.place = in.finished && isPlainMode(mode) ? My_Juni(in.outcome, in.player.Own_Course) : 0;
    race.right = in.outcome.Right_Su;
    race.wrong = in.outcome.Wrong_Su;
    race.finished = in.finished;
    race.aids = in.outcome.Aids.names().join(u' ');  // the aids the race ran with
    if (!isStudyMode(mode))
        return race;

    // The last slot is bounded both by QuesCnt and by the vector's highest index (slot 0 is
    // unused). QuesCnt 10 with only eight slots gives last = 7.
    const int last = std::min<int>(in.questions.QuesCnt, static_cast<int>(in.questions.Ques.size()) - 1);
    for (int k = 1; k <= last; ++k) {
        const QuesRec& q = in.questions.Ques[static_cast<size_t>(k)];
        const AnswerLogEntry* e = in.log.at(k);
        const bool shown = e != nullptr && e->shownMs >= 0;
        // A slot counts as met if it has a status or a log entry with a shown time.
        if (q.Status == 0 && !shown)
            continue;  // never reached
        HistoryAnswer a;
        a.order = k;
        a.text = q.QText;
        a.num1 = q.Num1;
        a.num2 = q.Num2;
        a.op = operatorOf(q.QText);
        a.rightAnswer = q.Ans;
        // Status 9 counts as right; Status 1 is counted below as a crash.
        a.right = q.Status == 9;
        if (e != nullptr) {
            // A logged kind below 1 is stored as "review".
            a.kind = e->kind >= 1 ? QString::number(e->kind) : QStringLiteral("review");
            QStringList typed;
            for (int i = 0; i < std::min<int>(e->typedCount, AnswerLogEntry::kMaxTyped); ++i)
                typed << QString::number(e->typed[static_cast<size_t>(i)]);
            a.typed = typed.join(u' ');
            // Seconds stay unset unless the answer came no earlier than the showing; shown at 2000
            // ms and answered at 5500 ms gives 3.5.
            if (shown && e->answeredMs >= e->shownMs)
                a.seconds = (e->answeredMs - e->shownMs) / 1000.0;
            a.crashed = e->crashed || q.Status == 1;
        }
        // A review race marks every answer "review", whatever the log says.
        if (mode == PlayMode::Review)
            a.kind = QStringLiteral("review");
        race.answers.push_back(a);
    }
    return race;
}

}  // namespace pako
