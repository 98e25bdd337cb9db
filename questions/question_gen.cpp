#include "questions/question_gen.h"

#include "common/random.h"

#include <utility>

namespace pako {

namespace {

struct Numbers {
    int num1 = 0;
    int num2 = 0;
    int ans = 0;
};

// Each case takes its draws in one fixed order: a different order would give different
// questions from the same seed, and recorded races would no longer replay.
Numbers drawNumbers(RandomSource& rnd, int kind)
{
    Numbers q;
    switch (kind) {
    case 2:  // sums up to 9, second addend 3..9; Pick(0) gives 0+9
        q.num2 = 3 + Rand(rnd, 7);
        q.num1 = Pick(rnd, 9 - q.num2);
        q.ans = q.num1 + q.num2;
        break;
    case 3:  // one digit plus one digit with a carry
        q.num1 = 1 + Rand(rnd, 9);
        q.ans = 10 + Rand(rnd, q.num1);
        q.num2 = q.ans - q.num1;
        break;
    case 4: {  // two-digit sum with no carry: split each digit of the sum
        q.ans = 21 + Rand(rnd, 79);
        const int u = Pick(rnd, q.ans % 10);
        const int t = Pick(rnd, q.ans / 10);
        q.num1 = u + 10 * t;
        q.num2 = q.ans - q.num1;
        break;
    }
    case 5: {  // a kind-3 units part, then the tens of the sum split between the operands
        q.num1 = 1 + Rand(rnd, 9);
        q.ans = 10 + Rand(rnd, q.num1);
        q.num2 = q.ans - q.num1;
        const int t = 1 + Rand(rnd, 7);
        const int s = Pick(rnd, t);
        const int d = t - s;
        q.num1 += 10 * s;
        q.num2 += 10 * d;
        q.ans += 10 * t;
        break;
    }
    case 6:
        q.num2 = Rand(rnd, 3);
        q.ans = Pick(rnd, 9 - q.num2);
        q.num1 = q.ans + q.num2;
        break;
    case 7:  // 9-9 = 0 is possible here
        q.num2 = 3 + Rand(rnd, 7);
        q.ans = Pick(rnd, 9 - q.num2);
        q.num1 = q.ans + q.num2;
        break;
    case 8:  // 10..18 minus one digit with a borrow
        q.num2 = 1 + Rand(rnd, 9);
        q.num1 = 10 + Rand(rnd, q.num2);
        q.ans = q.num1 - q.num2;
        break;
    case 9: {  // two-digit difference with no borrow: split each digit of the minuend
        q.num1 = 21 + Rand(rnd, 79);
        const int u = Pick(rnd, q.num1 % 10);
        const int t = Pick(rnd, q.num1 / 10);
        q.num2 = u + 10 * t;
        q.ans = q.num1 - q.num2;
        break;
    }
    case 10: {  // a kind-8 units part; note the roles of s and d differ from kind 5
        q.num2 = 1 + Rand(rnd, 9);
        q.num1 = 10 + Rand(rnd, q.num2);
        q.ans = q.num1 - q.num2;
        const int t = 1 + Rand(rnd, 7);
        const int s = Pick(rnd, t);
        const int d = t - s;
        q.num1 += 10 * t;
        q.num2 += 10 * d;
        q.ans += 10 * s;
        break;
    }
    case 11:
        q.num1 = 1 + Rand(rnd, 9);
        q.num2 = 1 + Rand(rnd, 9);
        q.ans = q.num1 * q.num2;
        break;
    case 12:  // built from the quotient, so the division is always exact
        q.ans = 1 + Rand(rnd, 9);
        q.num2 = 1 + Rand(rnd, 9);
        q.num1 = q.ans * q.num2;
        break;
    default:  // kind 1: the larger addend always comes first
        q.num2 = Rand(rnd, 3);
        q.num1 = Pick(rnd, 9 - q.num2);
        q.ans = q.num1 + q.num2;
        if (q.num2 > q.num1)
            std::swap(q.num1, q.num2);
        break;
    }
    return q;
}

}  // namespace

QChar kindOperator(int kind)
{
    if (kind >= 6 && kind <= 10)
        return u'-';
    if (kind == 11)
        return QChar(0x00D7);
    if (kind == 12)
        return QChar(0x00F7);
    return u'+';
}

QuesRec generateQuestion(RandomSource& rnd, int kind)
{
    if (kind < 1 || kind > kQuesKinds)
        kind = 1;
    const Numbers n = drawNumbers(rnd, kind);
    QuesRec q;
    q.Num1 = static_cast<int16_t>(n.num1);
    q.Num2 = static_cast<int16_t>(n.num2);
    q.Ans = static_cast<int16_t>(n.ans);
    q.QText = QString::number(n.num1) + kindOperator(kind) + QString::number(n.num2);
    q.Status = 0;
    return q;
}

void MakeQues(RaceQuestions& questions, RandomSource& rnd, int index, int kind)
{
    if (index < 0)
        return;
    if (questions.Ques.size() <= static_cast<size_t>(index))
        questions.Ques.resize(static_cast<size_t>(index) + 1);
    QuesRec q = generateQuestion(rnd, kind);
    // Only the neighbour is compared, and only by text. Every kind has more than one
    // question, so a uniform source ends this loop.
    if (index > 1) {
        const QString& previous = questions.Ques[static_cast<size_t>(index) - 1].QText;
        while (q.QText == previous)
            q = generateQuestion(rnd, kind);
    }
    questions.Ques[static_cast<size_t>(index)] = q;
}

int enabledKindCount(const RaceParams& params)
{
    int count = 0;
    for (int k = 1; k <= kQuesKinds; ++k)
        if (isOn(params.QSyuOn[static_cast<size_t>(k)]))
            ++count;
    return count;
}

int PickQSyu(const RaceParams& params, RandomSource& rnd, int enabledCnt)
{
    const int r = Pick(rnd, enabledCnt);
    int count = 0;
    for (int k = 1; k <= kQuesKinds; ++k) {
        if (isOn(params.QSyuOn[static_cast<size_t>(k)]) && ++count == r)
            return k;
    }
    // No kind switched on (or a count that does not match the switches): the settings allow
    // it, and the course must still be set up, so the race asks the first kind.
    return 1;
}

std::array<int16_t, kHighQuesCnt + 1> highKindList(RandomSource& rnd)
{
    std::array<int16_t, kHighQuesCnt + 1> kinds{};
    for (int n = 1; n <= kHighQuesCnt; ++n) {
        const int r = Pick(rnd, kHighQuesCnt + 1 - n);
        int empty = 0;
        for (int i = 1; i <= kHighQuesCnt; ++i) {
            if (kinds[static_cast<size_t>(i)] == 0 && ++empty == r) {
                kinds[static_cast<size_t>(i)] = static_cast<int16_t>(n > kQuesKinds ? n - kQuesKinds : n);
                break;
            }
        }
    }
    return kinds;
}

void CopyWrongQues(RaceQuestions& questions, const ReviewList& review, int index)
{
    if (index < 0)
        return;
    if (questions.Ques.size() <= static_cast<size_t>(index))
        questions.Ques.resize(static_cast<size_t>(index) + 1);
    QuesRec& q = questions.Ques[static_cast<size_t>(index)];
    if (static_cast<size_t>(index) < review.WrongQues.size()) {
        const QuesRec& w = review.WrongQues[static_cast<size_t>(index)];
        q.Num1 = w.Num1;
        q.Num2 = w.Num2;
        q.Ans = w.Ans;
        q.QText = w.QText;
    }
    q.Status = 0;
}

}  // namespace pako
