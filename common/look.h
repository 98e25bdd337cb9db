// Shared look of the game: the standard 16-colour palette, the Japanese gothic face and
// the conversion of window geometry from twips (15 twips = 1 pixel at 96 dpi).
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

namespace pako {

// Colour number 0..15 of the standard 16-colour palette (0 black ... 15 white).
QColor paletteColor(int n);

// Colour of the jockey / swatch of course 1..4: 12, 13, 0, 9.
int courseColorNumber(int course);

// The game's face is "ＭＳ Ｐゴシック"; where it is missing, a Japanese proportional
// gothic takes its place, never a Latin face.
QFont gothicFont(double pointSize, bool bold = false, bool italic = false);
// Its fixed-pitch sibling ("ＭＳ ゴシック"), whose digits and signs are half an em wide: for
// numbers in boxes laid out for half-width digits (the proportional gothic found in place of
// "ＭＳ Ｐゴシック" has wider ones). Where it is missing, a Japanese fixed-pitch gothic with a
// plain zero (a slashed one reads as a letter to a child).
QFont gothicFixedFont(double pointSize);
QFont fontByName(const QString& name, double pointSize, bool bold, bool italic);

constexpr int twips(int t) { return (t + 7) / 15; }
inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

}  // namespace pako
