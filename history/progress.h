// What the progress window shows of a child's history, as plain series: sums tried per day,
// the share answered right per kind of sum per day, the median seconds per sum per day, and
// the sums missed most often. The window only draws these.
#pragma once

#include "history/history_record.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace pako {

enum class ProgressPeriod { Week, Month, All };

struct KindShare {
    QString kind;               // "1".."12" or "review"
    std::vector<double> share;  // per day of ProgressView::days, 0..1; < 0 where none of the kind
};

struct MissedSum {
    QString text;  // "7+8"
    int rightAnswer = 0;
    int misses = 0;     // times not answered right
    int tries = 0;      // times met
    QStringList typed;  // the wrong answers typed, most frequent first (at most five)
};

struct ProgressView {
    // The period in steps of `stepDays` days (one day, a week for a longer "all", thirty days
    // beyond a year), oldest first; the series below have one value per step.
    std::vector<QDate> days;  // the first day of each step
    int stepDays = 1;
    std::vector<int> sums;              // sums met per day
    std::vector<int> right;             // of them answered right
    std::vector<KindShare> kinds;       // one per kind played in the period, 1..12 then review
    std::vector<double> medianSeconds;  // per day; < 0 where no answer was timed
    std::vector<MissedSum> missed;      // most missed first, ties by text; at most 10
    int races = 0;                      // races in the period
};

// The view of `races` (any order) over the period ending on `today`. "All" spans the first
// day with a race to today, a day a step up to 31 days, a week a step up to a year.
ProgressView buildProgress(const std::vector<HistoryRace>& races, ProgressPeriod period, const QDate& today);

// The kind's name as the settings window shows it ("たしざん１", "かけざん"), "ふくしゅう" for
// the review list's sums.
QString kindLabel(const QString& kind);

// The first day of the period ending on `today`; invalid for All.
QDate periodStart(ProgressPeriod period, const QDate& today);

}  // namespace pako
