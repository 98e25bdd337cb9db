/*
 * Exports one child's race history to a CSV file: it opens the folder's history store, checks that
 * the child is known, writes the races and reports the counts. Any failure leaves `ok` false, with
 * the reason in `message`.
 */
#include "shell/history_export.h"

#include "common/app_path.h"
#include "history/history_csv.h"
#include "history/history_store.h"
#include "records/player_folder.h"

#include <QDir>

namespace pako {

ExportOutcome exportChildHistory(const QString& folder, const QString& name, const QString& file)
{
    ExportOutcome out;
    HistoryStore store(folder);
    if (!store.canRead()) {
        out.message = QStringLiteral("cannot read the history %1: %2").arg(store.filePath(), store.lastError());
        return out;
    }
    // A child known by either source passes: a .dat file with no races, or races with no .dat
    // file.
    if (!listPlayers(makeAppPath(folder)).contains(name) && !store.hasPlayer(name)) {
        out.message = QStringLiteral("no child named '%1' in %2").arg(name, QDir::toNativeSeparators(folder));
        return out;
    }
    const std::vector<HistoryRace> races = store.races(name);
    QString error;
    if (!writeHistoryCsv(races, file, &error)) {
        out.message = error;
        return out;
    }
    size_t rows = 0;
    // A race with no answers still counts as one row, so races with 3 and 0 answers give 4 rows.
    for (const HistoryRace& r : races)
        rows += std::max<size_t>(r.answers.size(), 1);
    out.ok = true;
    out.races = static_cast<int>(races.size());
    out.message = QStringLiteral("%1: %2 races, %3 rows").arg(file).arg(races.size()).arg(rows);
    return out;
}

}  // namespace pako
