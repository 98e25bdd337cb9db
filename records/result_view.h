// What the results window shows, as plain data: which view, its captions, the grid's columns
// and rows as text, and the review counters. The window only lays these out, so every rule
// (shared ranks, My_Juni, empty cells of unrun distances) is testable without a window.
#pragma once

#include "common/state.h"

#include <QString>

#include <array>
#include <vector>

namespace pako {

enum class ResultViewKind { None, WB_Result, WB_Seiseki, Race_Result, Seiseki, High };

// The view the window loads with, from Result_Kind ("R" after a race, "K" from the records
// button or after a high-score entry) and Play_Mode.
ResultViewKind chooseResultView(const QString& resultKind, PlayMode playMode);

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
    std::array<QString, 5> suText{QString(), QStringLiteral("0"), QStringLiteral("0"),
                                  QStringLiteral("0"), QStringLiteral("0")};
};

// Captions of the review counters lblSu(1..4).
QString suCaption(int i);

// The views. Only the race result writes state: My_Juni, the shared rank of the player's horse.
ResultView WB_ResultView(const AppState& s);
ResultView WB_SeisekiView(const AppState& s);
ResultView Race_ResultView(AppState& s);
ResultView SeisekiView(const AppState& s);
ResultView HighView(const AppState& s);

// The view chosen for s.outcome.Result_Kind / s.session.Play_Mode (an empty view for anything else).
ResultView buildResultView(AppState& s);

}  // namespace pako
