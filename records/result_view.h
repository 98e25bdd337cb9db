// What the results window shows, as plain data: which view, its captions, the grid's columns
// and rows as text, and the review counters. The window only lays these out, so every rule
// (shared ranks, empty cells of unrun distances) is testable without a window.
#pragma once

#include "common/state.h"

#include <QString>

#include <array>
#include <vector>

namespace pako {

enum class ResultViewKind { None, WB_Result, WB_Seiseki, Race_Result, Seiseki, High };

// What the results window is opened for: the race just run, or the records (the personal
// records, the review list's size or the high-score table, by mode).
enum class ResultKind { RaceResult, Records };

// The view the window loads with: the race result after a race, the records from the records
// button or after a high-score entry.
ResultViewKind chooseResultView(ResultKind resultKind, PlayMode playMode);

// Grid column alignment codes of the game: 0 left, 2 centred.
constexpr int kAlignLeft = 0;
constexpr int kAlignCentre = 2;

struct ResultColumn {
    QString heading;
    int widthTwips = 0;
    int align = kAlignCentre;  // ordinary cells; headings are always centred
};

struct ResultCell {
    QString text;
    int swatchColor = -1;  // palette colour number of a colour swatch, -1 for none
};

struct ResultView {
    ResultViewKind kind = ResultViewKind::None;
    QString caption;  // window caption
    QString heading;  // the shadowed heading painted over the background

    // grid; hidden in the review views
    bool showGrid = false;
    std::vector<ResultColumn> columns;
    std::vector<std::vector<ResultCell>> rows;  // body rows, heading row not included
    int gridWidthTwips = 6135;
    int gridHeightTwips = 1575;

    // window size in twips; the high-score view is the only one that changes the height
    int windowWidthTwips = 8115;
    int windowHeightTwips = 2865;

    // review counters lblSu / D_Su [1..4]
    std::array<bool, 5> suVisible{};
    std::array<QString, 5> suText{QString(), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                  QStringLiteral("0")};
};

// Captions of the review counters lblSu(1..4).
QString suCaption(int i);

// The views, each from the records it shows.
ResultView WB_ResultView(const RaceOutcome& outcome, const ReviewList& review);
ResultView WB_SeisekiView(const ReviewList& review);
ResultView Race_ResultView(const RaceOutcome& outcome, const RaceParams& params);
ResultView SeisekiView(const PlayerData& player, PlayMode mode);
ResultView HighView(const HighTable& table, PlayMode mode);

// The view chosen for `kind` and the session's mode (an empty view for anything else).
ResultView buildResultView(ResultKind kind, const AppState& s);

}  // namespace pako
