/*
 * Maps the game's colour numbers to RGB values and builds its fonts. Each font gets a list of
 * families, which Qt tries in order, so a missing first face falls to a Japanese gothic rather
 * than a default face.
 */
#include "common/look.h"

#include <QStringList>

#include <array>

namespace pako {

QColor paletteColor(int n)
{
    static const std::array<QRgb, 16> palette = {
        qRgb(0, 0, 0),       qRgb(0, 0, 128),   qRgb(0, 128, 0),   qRgb(0, 128, 128),
        qRgb(128, 0, 0),     qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(0, 0, 255),   qRgb(0, 255, 0),   qRgb(0, 255, 255),
        qRgb(255, 0, 0),     qRgb(255, 0, 255), qRgb(255, 255, 0), qRgb(255, 255, 255),
    };
    // n & 15 keeps any number in range: 16 gives colour 0 and -1 gives colour 15.
    return QColor(palette[static_cast<size_t>(n & 15)]);
}

int courseColorNumber(int course)
{
    switch (course) {
    case 1: return 12;
    case 2: return 13;
    case 3: return 0;
    // Course 4 and any number outside 1..3 all give 9.
    default: return 9;
    }
}

QFont fontByName(const QString& name, double pointSize, bool bold, bool italic)
{
    QFont f;
    QStringList families{name};
    // An empty name gets the same list as the game's face. Any other name stays first and gains
    // the two Japanese fallbacks.
    if (name == QStringLiteral("ＭＳ Ｐゴシック") || name.isEmpty())
        families = {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                    QStringLiteral("Noto Sans CJK JP")};
    else
        families << QStringLiteral("IPAPGothic") << QStringLiteral("Noto Sans CJK JP");
    f.setFamilies(families);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

QFont gothicFont(double pointSize, bool bold, bool italic)
{
    return fontByName(QStringLiteral("ＭＳ Ｐゴシック"), pointSize, bold, italic);
}

QFont gothicFixedFont(double pointSize)
{
    // Only the size is set here, so bold and italic keep QFont's defaults.
    QFont f;
    f.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"),
                   QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("IPAGothic")});
    f.setPointSizeF(pointSize);
    return f;
}

}  // namespace pako
