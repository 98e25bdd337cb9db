// What the game tells about the history of races (the progress notebook), in its own style.
#pragma once

#include <QString>

namespace pako {

// Once per run, when a race could not be written into the history; the game plays on and
// the player's own files are saved as always.
inline const QString kHistoryErrorTitle = QStringLiteral("きろくノート");
inline const QString kHistoryWriteErrorText = QStringLiteral("きろくノートに かきこめません");

// The progress window's name, its empty state and its export.
inline const QString kProgressName = QStringLiteral("がんばりノート");
inline const QString kProgressEmptyText = QStringLiteral("まだ レースが ありません");
inline const QString kProgressEmptyHint = QStringLiteral("レースを すると ここに グラフが でます");
inline const QString kExportCaption = QStringLiteral("CSV に かきだす");
inline const QString kExportDoneText = QStringLiteral("かきだしました");
inline const QString kExportFailedText = QStringLiteral("かきだせませんでした！");

}  // namespace pako
