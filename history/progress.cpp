/*
 * Turns a child's races into the figures the progress window draws. buildProgress fixes the first
 * day and cuts the span up to today into buckets of one, seven or thirty days. It then walks each
 * answer of the races in that span once, counting the sums, right ones and timed seconds per
 * bucket, the right and met counts per kind, and the tries, misses and wrong typed answers per sum
 * text. From these it derives the medians, the shares and the ten most missed sums.
 */
#include "history/progress.h"

#include <algorithm>
#include <QHash>

#include <map>

namespace pako {

namespace {

// Kinds in the order of the settings window: 1..12, then the review list's sums.
int kindOrder(const QString& kind)
{
    bool ok = false;
    const int n = kind.toInt(&ok);
    // Any kind that is not a number, such as review, sorts after 12.
    return ok ? n : 1000;
}

// Sorts its argument in place; -1 marks a bucket with no timed answer. Example: 3,1,2,4 sorts to
// 1,2,3,4 and gives (2+3)/2 = 2.5.
double median(std::vector<double>& v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

QString kindLabel(const QString& kind)
{
    bool ok = false;
    const int k = kind.toInt(&ok);
    if (!ok)
        return QStringLiteral("ふくしゅう");
    // The digit is the full-width one that lies k places after full-width zero; kinds 6..10 count
    // again from 1, so kind 7 gives the second label with a 2.
    if (k >= 1 && k <= 5)
        return QStringLiteral("たしざん") + QChar(u'０' + k);
    if (k >= 6 && k <= 10)
        return QStringLiteral("ひきざん") + QChar(u'０' + (k - 5));
    return k == 11 ? QStringLiteral("かけざん") : QStringLiteral("わりざん");
}

QDate periodStart(ProgressPeriod period, const QDate& today)
{
    switch (period) {
    // Both counts include today: 7 days and 30 days.
    case ProgressPeriod::Week: return today.addDays(-6);
    case ProgressPeriod::Month: return today.addDays(-29);
    case ProgressPeriod::All: break;
    }
    return {};
}

ProgressView buildProgress(const std::vector<HistoryRace>& races, ProgressPeriod period, const QDate& today)
{
    ProgressView v;
    QDate first = periodStart(period, today);
    // For All, the first day is the earliest valid race date not after today, or today when there
    // is none.
    if (!first.isValid()) {
        for (const HistoryRace& r : races) {
            const QDate d = r.startedAt.date();
            if (d.isValid() && d <= today && (!first.isValid() || d < first))
                first = d;
        }
        if (!first.isValid())
            first = today;
    }
    const qint64 dayCount = first.daysTo(today) + 1;
    // Example: 40 days give a step of 7 and buckets starting at days 0, 7, ..., 35; a race on day
    // 38 falls into bucket 38 / 7 = 5, the last one.
    v.stepDays = dayCount <= 31 ? 1 : dayCount <= 366 ? 7 : 30;
    for (qint64 i = 0; i < dayCount; i += v.stepDays)
        v.days.push_back(first.addDays(i));
    v.sums.assign(v.days.size(), 0);
    v.right.assign(v.days.size(), 0);
    std::vector<std::vector<double>> seconds(v.days.size());
    std::map<std::pair<int, QString>, std::pair<std::vector<int>, std::vector<int>>> kinds;  // right, met per day
    QHash<QString, MissedSum> sums;
    QHash<QString, std::map<QString, int>> wrongTyped;

    for (const HistoryRace& r : races) {
        const QDate d = r.startedAt.date();
        if (!d.isValid() || d < first || d > today)
            continue;
        const size_t day = static_cast<size_t>(first.daysTo(d) / v.stepDays);
        ++v.races;
        for (const HistoryAnswer& a : r.answers) {
            ++v.sums[day];
            v.right[day] += a.right ? 1 : 0;
            if (a.seconds >= 0)
                seconds[day].push_back(a.seconds);
            auto& k = kinds[{kindOrder(a.kind), a.kind}];
            if (k.first.empty()) {
                k.first.assign(v.days.size(), 0);
                k.second.assign(v.days.size(), 0);
            }
            k.first[day] += a.right ? 1 : 0;
            ++k.second[day];
            MissedSum& m = sums[a.text];
            m.text = a.text;
            m.rightAnswer = a.rightAnswer;
            ++m.tries;
            if (!a.right) {
                ++m.misses;
                // Each typed token that differs from the right answer is counted, so a miss that
                // was put right later still records its wrong tries.
                for (const QString& t : a.typed.split(u' ', Qt::SkipEmptyParts))
                    if (t != QString::number(a.rightAnswer))
                        ++wrongTyped[a.text][t];
            }
        }
    }
    for (auto& s : seconds)
        v.medianSeconds.push_back(median(s));
    for (const auto& [key, counts] : kinds) {
        KindShare k{key.second, {}};
        for (size_t i = 0; i < v.days.size(); ++i)
            k.share.push_back(counts.second[i] > 0 ? static_cast<double>(counts.first[i]) / counts.second[i] : -1);
        v.kinds.push_back(std::move(k));
    }
    for (auto it = sums.begin(); it != sums.end(); ++it) {
        MissedSum& m = it.value();
        if (m.misses == 0)
            continue;
        const std::map<QString, int>& wrong = wrongTyped[it.key()];
        std::vector<std::pair<QString, int>> typed(wrong.begin(), wrong.end());
        // The wrong answers typed most often come first; ties keep the map's text order because
        // the sort is stable.
        std::stable_sort(typed.begin(), typed.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        for (size_t i = 0; i < typed.size() && i < 5; ++i)
            m.typed << typed[i].first;
        v.missed.push_back(m);
    }
    std::sort(v.missed.begin(), v.missed.end(), [](const MissedSum& a, const MissedSum& b) {
        // Most misses first, then by sum text, so that ties come out in the same order each time.
        return a.misses != b.misses ? a.misses > b.misses : a.text < b.text;
    });
    if (v.missed.size() > 10)
        v.missed.resize(10);
    return v;
}

}  // namespace pako
