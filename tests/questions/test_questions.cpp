#include "common/random.h"
#include "questions/obstacle_place.h"
#include "questions/question_gen.h"
#include "tests/support/fakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <set>
#include <vector>

using namespace pako;

namespace {

// Values in [0, 1) that reach every result of Rand(N) for all N in `ns`: the midpoints between
// the cut points r/N. Every draw of a kind has N in 0..9, except the first draw of kinds 4 and
// 9, which has N = 79.
std::vector<double> cutMidpoints(const std::vector<int>& ns)
{
    std::vector<double> cuts{0.0, 1.0};
    for (int n : ns)
        for (int r = 1; r < n; ++r)
            cuts.push_back(static_cast<double>(r) / n);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<double> mids;
    for (size_t i = 0; i + 1 < cuts.size(); ++i)
        mids.push_back((cuts[i] + cuts[i + 1]) / 2);
    return mids;
}

// Walks every path of draws: the i-th draw of a run takes its value from grid(i) at the
// position of an odometer that is stepped after each run.
class PathRandom final : public RandomSource {
public:
    explicit PathRandom(std::function<const std::vector<double>&(size_t)> grid) : m_grid(std::move(grid)) {}
    double Rnd() override
    {
        if (m_depth == m_path.size())
            m_path.push_back(0);
        const double v = m_grid(m_depth)[m_path[m_depth]];
        ++m_depth;
        return v;
    }
    size_t drawsThisRun() const { return m_depth; }
    // Next path; false when all are done.
    bool next()
    {
        m_path.resize(m_depth);
        m_depth = 0;
        while (!m_path.empty()) {
            const size_t d = m_path.size() - 1;
            if (++m_path[d] < m_grid(d).size())
                return true;
            m_path.pop_back();
        }
        return false;
    }

private:
    std::function<const std::vector<double>&(size_t)> m_grid;
    std::vector<size_t> m_path;
    size_t m_depth = 0;
};

struct KindCase {
    int kind;
    QChar op;
    int distinct;
    int num1Min, num1Max, num2Min, num2Max, ansMin, ansMax;
    size_t draws;
};

// Every question a kind can make, with the number of draws each took.
std::vector<QuesRec> everyQuestion(int kind, std::set<size_t>* drawCounts = nullptr)
{
    static const std::vector<double> small = cutMidpoints({1, 2, 3, 4, 5, 6, 7, 8, 9});
    static const std::vector<double> wide = cutMidpoints({79});
    const bool wideFirst = kind == 4 || kind == 9;
    PathRandom rnd([&](size_t depth) -> const std::vector<double>& { return depth == 0 && wideFirst ? wide : small; });
    std::vector<QuesRec> all;
    do {
        all.push_back(generateQuestion(rnd, kind));
        if (drawCounts)
            drawCounts->insert(rnd.drawsThisRun());
    } while (rnd.next());
    return all;
}

bool carries(int a, int b) { return a % 10 + b % 10 >= 10; }
bool borrows(int a, int b) { return a % 10 < b % 10; }

}  // namespace

// Walks every path of draws of every kind and checks each question against the kind's
// rules: exact arithmetic, ranges, the text form, carries and borrows, and how many distinct
// questions the kind can ask.
TEST(QuestionKinds, EveryPathOfEveryKindKeepsItsRules)
{
    const QChar times(0x00D7), divide(0x00F7);
    const KindCase cases[] = {
        {1, u'+', 23, 1, 9, 0, 2, 1, 9, 2},        {2, u'+', 22, 0, 6, 3, 9, 4, 9, 2},
        {3, u'+', 45, 1, 9, 1, 9, 10, 18, 2},      {4, u'+', 2022, 10, 99, 0, 88, 21, 99, 3},
        {5, u'+', 1260, 11, 79, 1, 69, 20, 88, 4}, {6, u'-', 24, 1, 9, 0, 2, 1, 9, 2},
        {7, u'-', 22, 4, 9, 3, 9, 0, 6, 2},        {8, u'-', 45, 10, 18, 1, 9, 1, 9, 2},
        {9, u'-', 2022, 21, 99, 10, 99, 0, 88, 3}, {10, u'-', 1260, 20, 88, 1, 69, 11, 79, 4},
        {11, times, 81, 1, 9, 1, 9, 1, 81, 2},     {12, divide, 81, 1, 81, 1, 9, 1, 9, 2},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.kind);
        std::set<size_t> drawCounts;
        const std::vector<QuesRec> all = everyQuestion(c.kind, &drawCounts);
        // Rand and Pick draw also for N = 0, so every question of a kind takes the same draws.
        EXPECT_EQ(drawCounts, std::set<size_t>{c.draws});
        std::set<QString> texts;
        int n1Lo = 999, n1Hi = -1, n2Lo = 999, n2Hi = -1, aLo = 999, aHi = -1;
        for (const QuesRec& q : all) {
            texts.insert(q.QText);
            n1Lo = std::min<int>(n1Lo, q.Num1), n1Hi = std::max<int>(n1Hi, q.Num1);
            n2Lo = std::min<int>(n2Lo, q.Num2), n2Hi = std::max<int>(n2Hi, q.Num2);
            aLo = std::min<int>(aLo, q.Ans), aHi = std::max<int>(aHi, q.Ans);
            ASSERT_EQ(q.QText, QString::number(q.Num1) + c.op + QString::number(q.Num2));
            ASSERT_EQ(q.Status, 0);
            if (c.op == u'+')
                ASSERT_EQ(q.Num1 + q.Num2, q.Ans) << q.QText.toStdString();
            else if (c.op == u'-')
                ASSERT_EQ(q.Num1 - q.Num2, q.Ans) << q.QText.toStdString();
            else if (c.op == times)
                ASSERT_EQ(q.Num1 * q.Num2, q.Ans) << q.QText.toStdString();
            else
                ASSERT_EQ(q.Ans * q.Num2, q.Num1) << q.QText.toStdString();
            switch (c.kind) {
            case 1: ASSERT_GE(q.Num1, q.Num2) << "larger addend first"; break;
            case 3:
            case 5: ASSERT_TRUE(carries(q.Num1, q.Num2)) << q.QText.toStdString(); break;
            case 4: ASSERT_FALSE(carries(q.Num1, q.Num2)) << q.QText.toStdString(); break;
            case 8:
            case 10: ASSERT_TRUE(borrows(q.Num1, q.Num2)) << q.QText.toStdString(); break;
            case 9: ASSERT_FALSE(borrows(q.Num1, q.Num2)) << q.QText.toStdString(); break;
            default: break;
            }
        }
        EXPECT_EQ(static_cast<int>(texts.size()), c.distinct);
        EXPECT_EQ(n1Lo, c.num1Min);
        EXPECT_EQ(n1Hi, c.num1Max);
        EXPECT_EQ(n2Lo, c.num2Min);
        EXPECT_EQ(n2Hi, c.num2Max);
        EXPECT_EQ(aLo, c.ansMin);
        EXPECT_EQ(aHi, c.ansMax);
        // An answer of 0 only in kinds 7 and 9.
        EXPECT_EQ(aLo == 0, c.kind == 7 || c.kind == 9);
    }
}

TEST(QuestionKinds, EdgeQuestionsThatMustAndMustNotOccur)
{
    auto textsOf = [](int kind) {
        std::set<QString> t;
        for (const QuesRec& q : everyQuestion(kind))
            t.insert(q.QText);
        return t;
    };
    const auto k1 = textsOf(1), k2 = textsOf(2), k4 = textsOf(4), k7 = textsOf(7), k9 = textsOf(9);
    EXPECT_TRUE(k1.count(QStringLiteral("5+0")) && k1.count(QStringLiteral("2+2")));
    EXPECT_FALSE(k1.count(QStringLiteral("0+5")) || k1.count(QStringLiteral("1+2")));
    EXPECT_TRUE(k2.count(QStringLiteral("0+9")));
    EXPECT_FALSE(k2.count(QStringLiteral("1+9")));
    EXPECT_TRUE(k4.count(QStringLiteral("10+20")) && k4.count(QStringLiteral("30+0")));
    EXPECT_TRUE(k7.count(QStringLiteral("9-9")));
    EXPECT_TRUE(k9.count(QStringLiteral("21-21")));
}

// Each kind takes its draws in one fixed order, so a seed repeats its questions; a different
// order gives other questions.
TEST(QuestionKinds, DrawsComeInOneFixedOrderPerKind)
{
    struct Case {
        int kind;
        std::vector<double> draws;
        const char* text;
        int ans;
    };
    const Case cases[] = {
        // units part 7 + 6 = 13, then t = 5, s = 2: tens 2 and 3
        {5, {6.5 / 9, 3.5 / 7, 4.5 / 7, 1.5 / 5}, "27+36", 63},
        // units part 13 - 8, then t = 4, s = 1: Num1 gets t, the answer s
        {10, {7.5 / 9, 3.5 / 8, 3.5 / 7, 0.5 / 4}, "53-38", 15},
        // answer 30: u = Pick(0) = 0, t = Pick(3) = 2
        {4, {9.5 / 79, 0.9, 1.5 / 3}, "20+10", 30},
        {12, {6.5 / 9, 2.5 / 9}, "21\u00F73", 7},
        {11, {6.5 / 9, 2.5 / 9}, "7\u00D73", 21},
        // Num2 = 2 drawn first, Num1 = Pick(7) = 1, then swapped
        {1, {2.5 / 3, 0.5 / 7}, "2+1", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        test::ScriptedRandom rnd;
        for (double v : c.draws)
            rnd.push(v);
        const QuesRec q = generateQuestion(rnd, c.kind);
        EXPECT_EQ(q.QText, QString::fromUtf8(c.text));
        EXPECT_EQ(q.Ans, c.ans);
        EXPECT_EQ(rnd.remaining(), 0u);
    }
}

// A question equal in text to the one before is drawn again; only the neighbour counts, and
// question 1 is never compared.
TEST(MakeQues, DrawsAgainOnlyForTheSameTextAsTheNeighbour)
{
    AppState s;
    s.questions.Ques.assign(5, QuesRec{});
    const double twoPlusOne[] = {1.5 / 3, 1.5 / 8};     // 2+1
    const double threePlusZero[] = {0.5 / 3, 2.5 / 9};  // 3+0
    test::ScriptedRandom rnd;
    auto push = [&](const double* d) {
        rnd.push(d[0]);
        rnd.push(d[1]);
    };

    s.questions.Ques[0].QText = QStringLiteral("2+1");  // element 0 holds no question and is never compared
    push(twoPlusOne);
    MakeQues(s.questions, rnd, 1, 1);
    EXPECT_EQ(s.questions.Ques[1].QText, QStringLiteral("2+1"));

    push(twoPlusOne);  // equal to question 1: drawn again
    push(threePlusZero);
    MakeQues(s.questions, rnd, 2, 1);
    EXPECT_EQ(s.questions.Ques[2].QText, QStringLiteral("3+0"));
    EXPECT_EQ(rnd.remaining(), 0u);

    push(twoPlusOne);  // equal to question 1, but only question 2 is compared
    MakeQues(s.questions, rnd, 3, 1);
    EXPECT_EQ(s.questions.Ques[3].QText, QStringLiteral("2+1"));
    EXPECT_EQ(s.questions.Ques[3].Status, 0);
    EXPECT_EQ(rnd.remaining(), 0u);
}

TEST(PickQSyu, CountsTheEnabledKindsInOrder)
{
    AppState s;
    s.params.QSyuOn.fill(kOff);
    for (int k : {2, 5, 11})
        s.params.QSyuOn[static_cast<size_t>(k)] = kOn;
    ASSERT_EQ(enabledKindCount(s.params), 3);
    struct Case {
        double draw;
        int kind;
    };
    for (const Case& c : {Case{0.0, 2}, Case{0.34, 5}, Case{0.66, 5}, Case{0.67, 11}, Case{0.999, 11}}) {
        test::ScriptedRandom rnd{c.draw};
        EXPECT_EQ(PickQSyu(s.params, rnd, 3), c.kind) << c.draw;
    }
}

// With nothing enabled no kind can be drawn; the race asks kind 1 instead of never finishing.
TEST(PickQSyu, NoKindEnabledGivesKindOne)
{
    AppState s;
    s.params.QSyuOn.fill(kOff);
    test::ScriptedRandom rnd{0.7};
    EXPECT_EQ(PickQSyu(s.params, rnd, enabledKindCount(s.params)), 1);
    EXPECT_EQ(rnd.draws(), 1);
}

TEST(HighKindList, HoldsEveryKindTwice)
{
    auto check = [](const std::array<int16_t, kHighQuesCnt + 1>& list) {
        std::map<int, int> count;
        for (int i = 1; i <= kHighQuesCnt; ++i)
            ++count[list[static_cast<size_t>(i)]];
        for (int k = 1; k <= kQuesKinds; ++k)
            EXPECT_EQ(count[k], 2) << k;
        EXPECT_EQ(count.size(), 12u);
    };
    for (uint64_t seed : {1u, 2u, 3u, 99u}) {
        SeededRandom rnd(seed);
        check(highKindList(rnd));
    }
    // Pick(25 - n) = 1 each time fills the slots in order; the top draw fills from the back.
    test::ScriptedRandom low;
    low.setFallback(0.0);
    const auto inOrder = highKindList(low);
    EXPECT_EQ(low.draws(), 24);
    test::ScriptedRandom high;
    high.setFallback(0.999999);
    const auto fromBack = highKindList(high);
    for (int i = 1; i <= kHighQuesCnt; ++i) {
        EXPECT_EQ(inOrder[static_cast<size_t>(i)], (i - 1) % 12 + 1);
        EXPECT_EQ(fromBack[static_cast<size_t>(25 - i)], (i - 1) % 12 + 1);
    }
}

TEST(CopyWrongQues, CopiesTheStoredQuestionUnchangedAndUnanswered)
{
    AppState s;
    s.review.WrongQues = {QuesRec{}, QuesRec{7, 2, 9, QStringLiteral("7+2"), 9},
                          QuesRec{7, 2, 9, QStringLiteral("7+2"), 1}};
    s.review.WrongCnt = 2;
    s.questions.Ques.assign(3, QuesRec{});
    CopyWrongQues(s.questions, s.review, 1);
    CopyWrongQues(s.questions, s.review, 2);
    // Equal neighbours stay: the review asks each stored question.
    for (int i : {1, 2})
        EXPECT_EQ(s.questions.Ques[static_cast<size_t>(i)], (QuesRec{7, 2, 9, QStringLiteral("7+2"), 0}));
}

// Obstacle 1 a spacing before the start line, each next one a spacing further, rounded to
// whole pixels with ties to even; from the first that falls too near the goal on, all are
// unused and parked right of the picture, and a parked one after a parked one draws nothing.
TEST(PlaceObstacle, SpacingRoundingAndTheUnusedTailOnAShortCourse)
{
    const ObstacleSpacing sp{400, 400, 200, -1225, 489};  // a 200 m course
    std::vector<CharaRec> obstacle(7, CharaRec{0, 300, 49, 20, 1});
    test::ScriptedRandom rnd{0.5, 0.5, 0.5, 0.5, 0.5};
    for (int i = 1; i <= 6; ++i)
        PlaceObstacle(obstacle, i, sp, rnd);
    const int32_t xs[] = {-124, -624, -1124, 589, 589, 589};  // 400 - 24.5 - 400 - 100 = -124.5
    const int16_t frames[] = {1, 1, 1, 0, 0, 0};
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(obstacle[static_cast<size_t>(i)].X, xs[i - 1]) << i;
        EXPECT_EQ(obstacle[static_cast<size_t>(i)].Frame, frames[i - 1]) << i;
    }
    EXPECT_EQ(rnd.draws(), 4);

    // -1199.5 rounds to -1200 (even), which stands 25 px before the goal line: still in use.
    std::vector<CharaRec> edge(3, CharaRec{0, 300, 49, 20, 1});
    const ObstacleSpacing tight{400, 400, 1, -1225, 489};
    test::ScriptedRandom r2{0.5};
    edge[1].X = -799;
    edge[1].Frame = 1;
    PlaceObstacle(edge, 2, tight, r2);
    EXPECT_EQ(edge[2].X, -1200);
    EXPECT_EQ(edge[2].Frame, 1);
}
