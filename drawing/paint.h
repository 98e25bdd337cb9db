// Lettering and backgrounds shared by every window: fitted text in a box, the gradient
// background of the title, about and results windows, and the tiled title lettering.
//
// Sizes are in points, positions in pixels of the target. Text is measured with the metrics
// of the very font that prints it, on the device it is printed on (a QImage at its default
// 96 dpi when no device is given), so a measured box is the box that gets painted.
#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QSize>
#include <QString>

#include <cstdint>

class QImage;
class QPainter;
class QPaintDevice;

namespace pako {

// Largest size from 40 down to 2 at which the text fits strictly inside maxWidth x maxHeight;
// 1 when not even 2 points fit.
int16_t Fit_Font_Size(const QString& text, bool bold, bool italic, double maxWidth, double maxHeight,
                      const QString& fontName = QStringLiteral("ＭＳ Ｐゴシック"));
// The same fit, measured on the device that will print the text.
int16_t fitFontSizeOn(QPaintDevice* device, const QString& text, bool bold, bool italic, double maxWidth,
                      double maxHeight, const QString& fontName = QStringLiteral("ＭＳ Ｐゴシック"));

// How a text lies in its box, across and down.
enum class HAlign { Left, Centre, Right };
enum class VAlign { Top, Centre, Bottom };

// Prints the text at its top-left corner aligned in the box. Size 0 means the largest size
// that fits the box. The text is not clipped: a wider text overhangs, centred.
void Print_In_Box(QPainter& target, const QString& text, bool bold, bool italic, const QColor& color, int size,
                  double left, double top, double width, double height, HAlign hAlign, VAlign vAlign,
                  const QString& fontName = QStringLiteral("ＭＳ Ｐゴシック"));

// The same text `scale` times as large, on a target in device pixels whose box is given in 1x
// pixels: placed where Print_In_Box places it at 1x (the size fitted at 1x), then printed in a
// font of `scale` times the size, so that the glyphs are drawn at the device's resolution with
// the weight they have at 1x.
void printInBoxScaled(QPainter& target, const QString& text, bool bold, bool italic, const QColor& color, int size,
                      double left, double top, double width, double height, HAlign hAlign, VAlign vAlign,
                      const QString& fontName, double scale);

// Where Print_In_Box puts the top-left corner of a text of the given extent.
QPointF boxTextOrigin(const QSizeF& extent, double left, double top, double width, double height, HAlign hAlign,
                      VAlign vAlign);

// Tiles the text over an area in rows two lines apart, each row starting half a copy further
// left than the one above; with shadow, a black copy lies `offset` pixels right and below.
void Tile_Text(QPainter& target, const QSize& area, int size, bool bold, const QString& text, const QColor& color,
               bool shadow, int offset);

// Fills the whole image with 256 horizontal bands from black at the top to the full colour
// of scheme 1..7 at the bottom (1 red, 2 green, 3 blue, 4 yellow, 5 magenta, 6 cyan, 7 white);
// the title window's background also tiles the lettering "ぴこ りん！  " in white with a
// black shadow.
// `scale` is the target's device pixels per window pixel (the zoom times the screen's pixel
// ratio): the bands are drawn at full resolution and the lettering at its size times the scale.
enum class BackKind { Plain, Title };
void DrawBack(QImage& target, int scheme, BackKind kind, double scale = 1.0);

// Colour of band n (0..255) of a background scheme.
QColor backColor(int scheme, int n);

// Width and height of a text as printed in the font (line height, advance width); on the
// given device, or on a QImage at 96 dpi.
QSize textExtent(const QString& text, const QFont& font);
QSize textExtent(const QString& text, const QFont& font, QPaintDevice* device);

}  // namespace pako
