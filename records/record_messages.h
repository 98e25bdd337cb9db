// What the windows tell the player about the record files and the high-score tables. All shown
// in an exclamation message box with an OK button.
#pragma once

#include <QString>

namespace pako {

// The player's data file could not be read (the race window does not open) or saved.
inline const QString kDataErrorTitle = QStringLiteral("データ エラー");
inline const QString kDataReadErrorText = QStringLiteral("データが よめません！");
inline const QString kDataWriteErrorText = QStringLiteral("データを ほぞん できませんでした！");

// The review file could not be read or created at mode start, or not saved after a race.
inline const QString kReviewReadErrorText = QStringLiteral("まちがえた もんだいが よめません！");
inline const QString kReviewWriteErrorText = QStringLiteral("まちがえた もんだいを ほぞん できませんでした！");

// The high-score table could not be saved in the settings store after a race.
inline const QString kHighWriteErrorText = QStringLiteral("ハイ・スコアを ほぞん できませんでした！");

// At start-up, once: there is no usable place for the settings store (no home folder), or the
// store file there is not one the game can use; the tables are kept for this run only.
inline const QString kHighStoreForThisRunText =
    QStringLiteral("ハイ・スコアを しまう ばしょが つかえません！\nハイ・スコアは こんかいだけ おぼえて おきます。");

// Review mode started with nothing to review.
inline const QString kReviewEmptyTitle = QStringLiteral("ふくしゅう もんだい なし");
inline const QString kReviewEmptyText =
    QStringLiteral("まちがったもんだいで ふくしゅうしていない もんだいは ありません！");

// After a high-score race: entered into the table, or not.
inline const QString kHighEnteredTitle = QStringLiteral("おめでとう！");
inline const QString kHighEnteredText = QStringLiteral("おめでとうございます！ハイ・スコアに にゅうしょうしました。");
inline const QString kHighMissedTitle = QStringLiteral("ざんねんでした！");
inline const QString kHighMissedText = QStringLiteral("ざんねんでした！ハイ・スコアに とどきませんでした。");
// After a high-score race with the waiting horses on: no entry, and why.
inline const QString kHighNotWithAidsTitle = QStringLiteral("ゴール！");
inline const QString kHighNotWithAidsText =
    QStringLiteral("ゴール！「まってくれる うま」で はしった レースは ハイ・スコアに のりません。");

}  // namespace pako
