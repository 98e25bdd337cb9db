// The history as a spreadsheet file: one row per answer with its race's columns (a race
// without sums, as in the game modes, gives one row with the answer's columns empty). UTF-8
// with a byte-order mark, so that spreadsheets open the Japanese text as it is; fields quoted
// as RFC 4180 says; the file is replaced whole or not at all.
#pragma once

#include "history/history_record.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace pako {

// The whole file's bytes.
QByteArray historyCsv(const std::vector<HistoryRace>& races);

// Writes historyCsv(races) to `file`; false with `error` said in plain words when it could not.
bool writeHistoryCsv(const std::vector<HistoryRace>& races, const QString& file, QString* error);

}  // namespace pako
