#include "drawing/paint.h"

#include "common/look.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace pako {

namespace {

// Text lands on whole pixels so that the same text looks the same wherever it is printed
// (and a pre-printed copy can stand in for it). floor(v + 0.5) rather than std::round keeps
// that true left of the picture too: shifting by whole pixels shifts the result alike.
int toPixel(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// Sizes at 96 dpi, the resolution a QImage paints points at.
QImage measuringImage() { return QImage(1, 1, QImage::Format_RGB32); }

// Qt's raster engine draws glyphs of more than 64 pixels from their outlines, and an outline
// carries none of the synthetic bold a face without a bold style gets (the first Japanese
// gothic found, IPA P Gothic, has none): the 70-point countdown digit would come out regular.
constexpr double kLargestCachedGlyph = 64;

bool hasBoldStyle(const QString& family)
{
    const QStringList styles = QFontDatabase::styles(family);
    return std::any_of(styles.begin(), styles.end(),
                       [&family](const QString& style) { return QFontDatabase::weight(family, style) >= QFont::Bold; });
}

// Whether the text would lose its bold: bold asked for, a face without a bold style, and a
// size beyond the glyph cache on this device, as the painter's scale and the device's pixel
// ratio enlarge it (a zoomed scene prints its texts through a scaled painter).
bool losesBold(const QFont& font, const QPainter& target)
{
    if (!font.bold())
        return false;
    const QPaintDevice* device = target.device();
    const double scale = std::sqrt(std::abs(target.combinedTransform().determinant())) * device->devicePixelRatio();
    const double pixels = font.pointSizeF() * device->logicalDpiY() / 72.0 * scale;
    return pixels > kLargestCachedGlyph && !hasBoldStyle(QFontInfo(font).family());
}

// Draws the regular outline of the text filled and widened by a stroke of 1/24 em, the widening
// FreeType gives a synthetic bold glyph, with smooth edges as the glyphs have.
void drawOutlineBold(QPainter& target, const QPoint& baseline, const QFont& font, const QString& text,
                     const QColor& color)
{
    QFont regular = font;
    regular.setBold(false);
    QPainterPath path;
    path.addText(baseline, regular, text);
    target.save();
    target.setRenderHint(QPainter::Antialiasing);
    target.setPen(QPen(color, font.pointSizeF() * target.device()->logicalDpiY() / 72.0 / 24.0, Qt::SolidLine,
                       Qt::RoundCap, Qt::RoundJoin));
    target.setBrush(color);
    target.drawPath(path);
    target.restore();
}

QSize extentOn(const QString& text, const QFont& font, QPaintDevice* device)
{
    const QFontMetrics fm(font, device);
    return QSize(fm.horizontalAdvance(text), fm.height());
}

}  // namespace

QSize textExtent(const QString& text, const QFont& font, QPaintDevice* device)
{
    if (device == nullptr) {
        QImage probe = measuringImage();
        return extentOn(text, font, &probe);
    }
    return extentOn(text, font, device);
}

QSize textExtent(const QString& text, const QFont& font) { return textExtent(text, font, nullptr); }

int16_t fitFontSizeOn(QPaintDevice* device, const QString& text, bool bold, bool italic, double maxWidth,
                      double maxHeight, const QString& fontName)
{
    QImage probe;
    if (device == nullptr) {
        probe = measuringImage();
        device = &probe;
    }
    QFont font = fontByName(fontName, 40, bold, italic);
    // Size 1 is never tried: a text that does not fit at 2 gets 1 all the same.
    for (int s = 40; s >= 2; --s) {
        font.setPointSize(s);
        const QSize e = extentOn(text, font, device);
        if (e.width() < maxWidth && e.height() < maxHeight)
            return static_cast<int16_t>(s);
    }
    return 1;
}

int16_t Fit_Font_Size(const QString& text, bool bold, bool italic, double maxWidth, double maxHeight,
                      const QString& fontName)
{
    return fitFontSizeOn(nullptr, text, bold, italic, maxWidth, maxHeight, fontName);
}

QPointF boxTextOrigin(const QSizeF& extent, double left, double top, double width, double height, HAlign hAlign,
                      VAlign vAlign)
{
    double x = left;
    if (hAlign == HAlign::Right)
        x = left + (width - extent.width());
    else if (hAlign == HAlign::Centre)
        x = left + (width - extent.width()) / 2;
    double y = top;
    if (vAlign == VAlign::Bottom)
        y = top + (height - extent.height());
    else if (vAlign == VAlign::Centre)
        y = top + (height - extent.height()) / 2;
    return QPointF(x, y);
}

namespace {

// Places the text as it lies at 1x in its box (the size fitted on `fitOn`), then prints it in a
// font `scale` times that size, so that a zoomed picture gets glyphs drawn at its own resolution.
void printInBox(QPainter& target, const QString& text, bool bold, bool italic, const QColor& color, int size,
                double left, double top, double width, double height, HAlign hAlign, VAlign vAlign,
                const QString& fontName, QPaintDevice* fitOn, double scale)
{
    QPaintDevice* device = target.device();
    if (device == nullptr)
        return;
    const int s = size > 0 ? size : fitFontSizeOn(fitOn, text, bold, italic, width, height, fontName);
    const QFontMetrics fmOne(fontByName(fontName, s, bold, italic), device);
    const QPointF at =
        boxTextOrigin(QSizeF(fmOne.horizontalAdvance(text), fmOne.height()), left, top, width, height, hAlign, vAlign);
    const QFont font = fontByName(fontName, s * scale, bold, italic);
    const QFontMetrics fm(font, device);
    const QPoint baseline(toPixel(toPixel(at.x()) * scale), toPixel(toPixel(at.y()) * scale) + fm.ascent());
    target.setFont(font);
    target.setPen(color);
    if (losesBold(font, target))
        drawOutlineBold(target, baseline, font, text, color);
    else
        target.drawText(baseline, text);
}

}  // namespace

void Print_In_Box(QPainter& target, const QString& text, bool bold, bool italic, const QColor& color, int size,
                  double left, double top, double width, double height, HAlign hAlign, VAlign vAlign,
                  const QString& fontName)
{
    printInBox(target, text, bold, italic, color, size, left, top, width, height, hAlign, vAlign, fontName,
               target.device(), 1.0);
}

void printInBoxScaled(QPainter& target, const QString& text, bool bold, bool italic, const QColor& color, int size,
                      double left, double top, double width, double height, HAlign hAlign, VAlign vAlign,
                      const QString& fontName, double scale)
{
    printInBox(target, text, bold, italic, color, size, left, top, width, height, hAlign, vAlign, fontName, nullptr,
               scale);
}

void Tile_Text(QPainter& target, const QSize& area, int size, bool bold, const QString& text, const QColor& color,
               bool shadow, int offset)
{
    QPaintDevice* device = target.device();
    if (device == nullptr)
        return;
    const QFont font = gothicFont(size, bold);
    const QFontMetrics fm(font, device);
    const int w = fm.horizontalAdvance(text);
    const int h = fm.height();
    // A text with no width or height would never advance across the area.
    if (w <= 0 || h <= 0)
        return;
    const int areaWidth = area.width();
    const int areaHeight = area.height();
    const int halfCopy = static_cast<int>(std::nearbyint(w / 2.0));  // half to even, as the rows always did
    target.setFont(font);

    auto rows = [&](const QColor& c, double firstTop, int firstX) {
        target.setPen(c);
        double top = firstTop;
        int x0 = firstX;
        // As many rows as the area is wide in text lines; rows below the bottom stay unseen.
        for (int r = 0; r <= areaWidth; r += h) {
            const int y = toPixel(top);
            if (y > areaHeight)
                break;
            for (int x = x0; x <= areaWidth; x += w) {
                if (x + w >= 0)
                    target.drawText(QPoint(x, y + fm.ascent()), text);
            }
            top += 2.0 * h;
            x0 -= halfCopy;
        }
    };
    if (shadow)
        rows(paletteColor(0), h / 2.0 + offset, offset);
    rows(color, h / 2.0, 0);
}

QColor backColor(int scheme, int n)
{
    n = std::clamp(n, 0, 255);
    switch (scheme) {
    case 1: return QColor(n, 0, 0);
    case 2: return QColor(0, n, 0);
    case 3: return QColor(0, 0, n);
    case 4: return QColor(n, n, 0);
    case 5: return QColor(n, 0, n);
    case 6: return QColor(0, n, n);
    default: return QColor(n, n, n);
    }
}

void DrawBack(QImage& target, int scheme, BackKind kind, double scale)
{
    if (target.isNull())
        return;
    QPainter p(&target);
    const int width = target.width();
    const int height = target.height();
    // Row y belongs to band y * 256 / height: the bands share the height exactly, the top row
    // is always black and, from 256 rows up, the bottom row the full colour.
    for (int n = 0; n < 256; ++n) {
        const int y0 = (n * height + 255) / 256;
        const int y1 = ((n + 1) * height + 255) / 256;
        if (y1 > y0)
            p.fillRect(0, y0, width, y1 - y0, backColor(scheme, n));
    }
    if (kind == BackKind::Title) {
        if (!(scale > 0))
            scale = 1.0;
        p.scale(scale, scale);
        const QSize area(static_cast<int>(std::ceil(width / scale)), static_cast<int>(std::ceil(height / scale)));
        Tile_Text(p, area, 20, true, QStringLiteral("ぴこ りん！  "), paletteColor(15), true, 4);
    }
}

}  // namespace pako
