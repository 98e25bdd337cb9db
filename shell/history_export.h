// `pako-rin --export-history NAME FILE`: the history of one child of the children's folder as
// a spreadsheet file, without a window.
#pragma once

#include <QString>

namespace pako {

struct ExportOutcome {
    bool ok = false;
    int races = 0;
    QString message;  // what to print: the file written, or why nothing was
};

// The child must be registered in `folder` (a .dat file) or have races in its history.
ExportOutcome exportChildHistory(const QString& folder, const QString& name, const QString& file);

}  // namespace pako
