// The progress window's series from a fixed history: sums per day over every day of the
// period, the share right per kind per day (only kinds played, review last), the median
// seconds per day, and the sums missed most with the wrong answers typed.
#include "history/progress.h"

#include <gtest/gtest.h>

using namespace pako;

namespace {

const QDate kToday(2026, 6, 10);

HistoryAnswer sum(const char* text, int answer, const char* kind, bool right, double seconds, const char* typed)
{
    HistoryAnswer a;
    a.text = QString::fromUtf8(text);
    a.rightAnswer = answer;
    a.kind = QString::fromLatin1(kind);
    a.right = right;
    a.crashed = !right;
    a.seconds = seconds;
    a.typed = QString::fromLatin1(typed);
    return a;
}

HistoryRace raceOn(const QDate& day, std::vector<HistoryAnswer> answers)
{
    HistoryRace r;
    r.player = QStringLiteral("たろう");
    r.startedAt = QDateTime(day, QTime(17, 0));
    r.mode = QStringLiteral("B");
    r.answers = std::move(answers);
    return r;
}

std::vector<HistoryRace> fixedHistory()
{
    return {
        raceOn(kToday.addDays(-40), {sum("1+1", 2, "1", false, 9, "3 2")}),  // outside a month
        raceOn(kToday.addDays(-2),
               {sum("3+4", 7, "2", true, 2.0, "7"), sum("9-5", 4, "6", false, 6.0, "5 4"),
                sum("3+4", 7, "2", false, 4.0, "8 7")}),
        raceOn(kToday.addDays(-2), {sum("9-5", 4, "6", false, -1, ""), sum("6-3", 3, "review", true, 1.0, "3")}),
        raceOn(kToday, {sum("9-5", 4, "6", true, 3.0, "4"), sum("3+4", 7, "2", true, 5.0, "7")}),
        raceOn(kToday.addDays(1), {sum("2+2", 4, "1", true, 1, "4")}),  // a clock set wrong: the future
    };
}

TEST(Progress, SeriesOfAFixedHistoryOverAWeek)
{
    const ProgressView v = buildProgress(fixedHistory(), ProgressPeriod::Week, kToday);
    ASSERT_EQ(v.days.size(), 7u);
    EXPECT_EQ(v.days.front(), kToday.addDays(-6));
    EXPECT_EQ(v.days.back(), kToday);
    EXPECT_EQ(v.races, 3);
    EXPECT_EQ(v.sums, (std::vector<int>{0, 0, 0, 0, 5, 0, 2}));
    EXPECT_EQ(v.right, (std::vector<int>{0, 0, 0, 0, 2, 0, 2}));
    // the median of 2, 6, 4, 1 seconds (one sum had no answer typed) and of 3, 5
    EXPECT_EQ(v.medianSeconds, (std::vector<double>{-1, -1, -1, -1, 3.0, -1, 4.0}));

    ASSERT_EQ(v.kinds.size(), 3u);
    EXPECT_EQ(v.kinds[0].kind, QStringLiteral("2"));
    EXPECT_EQ(v.kinds[0].share, (std::vector<double>{-1, -1, -1, -1, 0.5, -1, 1.0}));
    EXPECT_EQ(v.kinds[1].kind, QStringLiteral("6"));
    EXPECT_EQ(v.kinds[1].share, (std::vector<double>{-1, -1, -1, -1, 0.0, -1, 1.0}));
    EXPECT_EQ(v.kinds[2].kind, QStringLiteral("review"));

    ASSERT_EQ(v.missed.size(), 2u);
    EXPECT_EQ(v.missed[0].text, QStringLiteral("9-5"));
    EXPECT_EQ(v.missed[0].misses, 2);
    EXPECT_EQ(v.missed[0].tries, 3);
    EXPECT_EQ(v.missed[0].rightAnswer, 4);
    EXPECT_EQ(v.missed[0].typed, QStringList{QStringLiteral("5")});
    EXPECT_EQ(v.missed[1].text, QStringLiteral("3+4"));
    EXPECT_EQ(v.missed[1].typed, QStringList{QStringLiteral("8")});
}

TEST(Progress, PeriodsAndTheEmptyHistory)
{
    const ProgressView month = buildProgress(fixedHistory(), ProgressPeriod::Month, kToday);
    EXPECT_EQ(month.days.size(), 30u);
    EXPECT_EQ(month.races, 3);
    EXPECT_EQ(month.stepDays, 1);
    // all: 41 days from the first race, in weeks; the last, short one ends today
    const ProgressView all = buildProgress(fixedHistory(), ProgressPeriod::All, kToday);
    EXPECT_EQ(all.stepDays, 7);
    ASSERT_EQ(all.days.size(), 6u);
    EXPECT_EQ(all.days.front(), kToday.addDays(-40));
    EXPECT_EQ(all.days.back(), kToday.addDays(-5));
    EXPECT_EQ(all.races, 4);
    EXPECT_EQ(all.sums, (std::vector<int>{1, 0, 0, 0, 0, 7}));
    EXPECT_EQ(all.medianSeconds.back(), 3.5);  // 2, 6, 4, 1, 3, 5
    EXPECT_EQ(all.missed.size(), 3u);
    EXPECT_EQ(all.kinds.front().kind, QStringLiteral("1"));

    const ProgressView none = buildProgress({}, ProgressPeriod::All, kToday);
    EXPECT_EQ(none.races, 0);
    EXPECT_EQ(none.days, std::vector<QDate>{kToday});
    EXPECT_EQ(kindLabel(QStringLiteral("3")), QStringLiteral("たしざん３"));
    EXPECT_EQ(kindLabel(QStringLiteral("7")), QStringLiteral("ひきざん２"));
    EXPECT_EQ(kindLabel(QStringLiteral("12")), QStringLiteral("わりざん"));
    EXPECT_EQ(kindLabel(QStringLiteral("review")), QStringLiteral("ふくしゅう"));
    EXPECT_TRUE(none.kinds.empty());
    EXPECT_TRUE(none.missed.empty());
}

}  // namespace
