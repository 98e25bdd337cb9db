// Builds the race's sprite sheet, assets/sprites/pako_chara.xpm, from the hand-drawn horse
// poses in assets/sprites/horses.txt and the scenery drawn here (trees, cloud, obstacle).
// Run by hand after changing either; the result is committed and compiled into the game.
//
//   make_sprites <horses.txt> <out.xpm> [<preview.png> <scale>]
//   make_sprites --check <horses.txt> <sheet.xpm>    (fails when the sheet is not up to date)
//
// Every pixel of the sheet is a colour of the standard 16-colour palette, written as one hex
// digit in the XPM, so the picture itself stays readable in a text editor. Masks are derived
// from the figures, never drawn by hand: a mask pixel is white exactly where its figure has
// something other than background, so the two always match.
#include "common/look.h"
#include "common/course_geometry.h"

#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using pako::kHorseSize;
constexpr int kSheetW = pako::kSheetWidth;
constexpr int kSheetH = pako::kSheetHeight;
constexpr int kHorse = kHorseSize;

// palette numbers
constexpr int kBlack = 0, kDarkRed = 4, kDarkGreen = 2, kLightGrey = 7, kGrey = 8, kGreen = 10, kCyan = 11, kWhite = 15;
constexpr int kNone = -1;  // background of a figure: white on the figure, black on the mask

// The sheet as palette numbers.
struct Sheet {
    std::vector<int> px = std::vector<int>(kSheetW * kSheetH, kWhite);
    int& at(int x, int y) { return px[static_cast<size_t>(y * kSheetW + x)]; }
    void fill(int x0, int y0, int w, int h, int c)
    {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                at(x, y) = c;
    }
};

// A figure drawn in palette numbers with kNone as its background.
struct Figure {
    int w = 0, h = 0;
    std::vector<int> px;
    Figure(int width, int height, int bg = kNone) : w(width), h(height), px(static_cast<size_t>(width * height), bg) {}
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    int get(int x, int y) const { return inside(x, y) ? px[static_cast<size_t>(y * w + x)] : kNone; }
    void set(int x, int y, int c)
    {
        if (inside(x, y))
            px[static_cast<size_t>(y * w + x)] = c;
    }
};

// ---------------------------------------------------------------- horses

// Reads the four poses: "frame N" headers, then 32 rows of 32 characters each.
// '.' background, 0-9 a-f palette numbers, J the jockey's colour.
bool readHorses(const QString& path, std::array<QStringList, 5>& frames)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return false;
    }
    QTextStream in(&file);
    int current = 0;
    int lineNo = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++lineNo;
        if (line.startsWith(u'#') || line.trimmed().isEmpty())
            continue;
        if (line.startsWith(QStringLiteral("frame "))) {
            current = line.mid(6).trimmed().toInt();
            if (current < 1 || current > 4) {
                std::fprintf(stderr, "%s:%d: frame must be 1..4\n", qPrintable(path), lineNo);
                return false;
            }
            continue;
        }
        const QString row = line.left(kHorse);
        if (current == 0 || line.size() < kHorse) {
            std::fprintf(stderr, "%s:%d: expected a row of %d characters\n", qPrintable(path), lineNo, kHorse);
            return false;
        }
        for (QChar ch : row)
            if (ch != u'.' && ch != u'J' && !QStringLiteral("0123456789abcdef").contains(ch)) {
                std::fprintf(stderr, "%s:%d: unknown colour '%c'\n", qPrintable(path), lineNo, ch.toLatin1());
                return false;
            }
        frames[static_cast<size_t>(current)] << row;
    }
    for (int f = 1; f <= 4; ++f)
        if (frames[static_cast<size_t>(f)].size() != kHorse) {
            std::fprintf(stderr, "frame %d has %lld rows, not %d\n", f,
                         static_cast<long long>(frames[static_cast<size_t>(f)].size()), kHorse);
            return false;
        }
    return true;
}

int horsePixel(QChar ch, int jockey)
{
    if (ch == u'.')
        return kNone;
    if (ch == u'J')
        return jockey;
    return QString(ch).toInt(nullptr, 16);
}

void placeHorses(Sheet& sheet, const std::array<QStringList, 5>& frames)
{
    for (int f = 1; f <= 4; ++f) {
        const QStringList& rows = frames[static_cast<size_t>(f)];
        for (int y = 0; y < kHorse; ++y)
            for (int x = 0; x < kHorse; ++x) {
                const QChar ch = rows[y][x];
                for (int course = 1; course <= 4; ++course) {
                    const int c = horsePixel(ch, pako::courseColorNumber(course));
                    sheet.at(pako::kHorseCells[static_cast<size_t>(f)].X + x,
                             pako::kHorseCells[static_cast<size_t>(course)].Y + y) = c == kNone ? kWhite : c;
                }
                sheet.at(pako::kHorseCells[static_cast<size_t>(f)].X + x, pako::kHorseMaskRow + y) =
                    ch == u'.' ? kBlack : kWhite;
            }
    }
}

// ---------------------------------------------------------------- shapes

// A small fixed hash for the dots on the tree crowns: the same sheet on every run.
unsigned dotHash(int x, int y)
{
    return (static_cast<unsigned>(x) * 73856093u) ^ (static_cast<unsigned>(y) * 19349663u);
}

bool inEllipse(double x, double y, double cx, double cy, double rx, double ry)
{
    const double dx = (x + 0.5 - cx) / rx;
    const double dy = (y + 0.5 - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

// Pixels of the figure for which `inShape` holds and that are still background get colour c.
void paint(Figure& fig, int c, const std::function<bool(int, int)>& inShape)
{
    for (int y = 0; y < fig.h; ++y)
        for (int x = 0; x < fig.w; ++x)
            if (inShape(x, y))
                fig.set(x, y, c);
}

// Draws a black line round the part of the figure that `inShape` covers, on its own edge
// pixels (those with a 4-neighbour outside the shape).
void outline(Figure& fig, const std::function<bool(int, int)>& inShape)
{
    for (int y = 0; y < fig.h; ++y)
        for (int x = 0; x < fig.w; ++x) {
            if (!inShape(x, y))
                continue;
            if (!inShape(x - 1, y) || !inShape(x + 1, y) || !inShape(x, y - 1) || !inShape(x, y + 1)
                || !fig.inside(x - 1, y) || !fig.inside(x + 1, y) || !fig.inside(x, y - 1))
                fig.set(x, y, kBlack);
        }
}

// One tree: oval dark green crown dotted with black and lit a little from the upper left,
// dark red trunk down to the figure's bottom edge, all outlined in black.
void drawTree(Figure& fig, double cx, double cy, double rx, double ry, int trunkW)
{
    const int trunkL = static_cast<int>(std::lround(cx - trunkW / 2.0));
    const int trunkTop = static_cast<int>(cy + ry * 0.55);
    auto trunk = [&](int x, int y) { return x >= trunkL && x < trunkL + trunkW && y >= trunkTop && y < fig.h; };
    auto crown = [&](int x, int y) { return inEllipse(x, y, cx, cy, rx, ry); };
    paint(fig, kDarkRed, trunk);
    outline(fig, [&](int x, int y) { return trunk(x, y) && !crown(x, y); });
    paint(fig, kDarkGreen, crown);
    for (int y = 0; y < fig.h; ++y)
        for (int x = 0; x < fig.w; ++x) {
            if (!crown(x, y))
                continue;
            const unsigned h = dotHash(x, y) % 23u;
            const bool upperLeft = inEllipse(x, y, cx - rx * 0.35, cy - ry * 0.4, rx * 0.45, ry * 0.35);
            if (h == 0 || (h == 1 && (x + y) % 2 == 0))
                fig.set(x, y, kBlack);
            else if (upperLeft && h < 6)
                fig.set(x, y, kGreen);
        }
    outline(fig, crown);
}

Figure treeGroup1()
{
    Figure fig(pako::kTreeCells[1].W, pako::kTreeCells[1].H);
    drawTree(fig, 16, 27, 15.5, 27, 6);
    return fig;
}

Figure treeGroup2()
{
    Figure fig(pako::kTreeCells[2].W, pako::kTreeCells[2].H);
    drawTree(fig, 34, 24, 14.5, 24, 6);  // the one behind, tallest
    drawTree(fig, 14, 38, 13.5, 22, 5);
    drawTree(fig, 53, 40, 14, 21, 5);
    return fig;
}

Figure cloud()
{
    Figure fig(pako::kCloudCell.W, pako::kCloudCell.H);
    struct Puff {
        double cx, cy, r;
    };
    const Puff puffs[] = {{20, 25, 11}, {37, 17, 13}, {57, 14, 13}, {75, 20, 12}, {87, 27, 9}};
    auto shape = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= fig.w || y >= fig.h)
            return false;
        for (const Puff& p : puffs)
            if (inEllipse(x, y, p.cx, p.cy, p.r, p.r))
                return true;
        return inEllipse(x, y, 52, 29, 44, 7.5);  // the flat bottom joining the puffs
    };
    paint(fig, kWhite, shape);
    outline(fig, shape);
    return fig;
}

// The obstacle: a grey ramp narrowing upwards, crossed by white stripes, standing on a light
// grey block that fills the bottom 20 rows (the question is printed on that block).
Figure obstacle()
{
    Figure fig(pako::kObstacleCell.W, pako::kObstacleCell.H);
    auto block = [&](int x, int y) { return x >= 0 && x < 49 && y >= 80 && y < 100; };
    auto ramp = [&](int x, int y) {
        if (y < 0 || y >= 80)
            return false;
        // 12 wide at the top, 42 at the foot
        const double half = 6 + (42 - 12) / 2.0 * (y / 79.0);
        return std::abs(x + 0.5 - 24.5) <= half;
    };
    paint(fig, kGrey, ramp);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 49; ++x)
            if (ramp(x, y) && (x + 80 - y) % 12 < 4)
                fig.set(x, y, kWhite);
    paint(fig, kLightGrey, block);
    outline(fig, ramp);
    outline(fig, block);
    return fig;
}

void place(Sheet& sheet, const Figure& fig, int x0, int y0, int background)
{
    for (int y = 0; y < fig.h; ++y)
        for (int x = 0; x < fig.w; ++x) {
            const int c = fig.get(x, y);
            sheet.at(x0 + x, y0 + y) = c == kNone ? background : c;
        }
}

void placeMask(Sheet& sheet, const Figure& fig, int x0, int y0)
{
    for (int y = 0; y < fig.h; ++y)
        for (int x = 0; x < fig.w; ++x)
            sheet.at(x0 + x, y0 + y) = fig.get(x, y) == kNone ? kBlack : kWhite;
}

// ---------------------------------------------------------------- output

QString xpmText(const Sheet& sheet)
{
    QString text;
    QTextStream out(&text);
    out << "/* XPM */\n"
        << "/* The race's sprite sheet, written by tools/make_sprites from assets/sprites/horses.txt.\n"
        << "   One hex digit per pixel: the number of its colour in the standard 16-colour palette. */\n"
        << "static const char *pako_chara[] = {\n"
        << "\"" << kSheetW << ' ' << kSheetH << " 16 1\",\n";
    for (int n = 0; n < 16; ++n)
        out << "\"" << QString::number(n, 16) << " c " << pako::paletteColor(n).name().toUpper() << "\",\n";
    for (int y = 0; y < kSheetH; ++y) {
        out << '"';
        for (int x = 0; x < kSheetW; ++x)
            out << QString::number(sheet.px[static_cast<size_t>(y * kSheetW + x)], 16);
        out << (y + 1 < kSheetH ? "\",\n" : "\"\n");
    }
    out << "};\n";
    out.flush();
    return text;
}

bool writeXpm(const Sheet& sheet, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return f.write(xpmText(sheet).toUtf8()) >= 0 && f.flush();
}

bool sameAsFile(const Sheet& sheet, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return false;
    }
    if (f.readAll() != xpmText(sheet).toUtf8()) {
        std::fprintf(stderr, "%s is not what the sources give: run make_sprites again\n", qPrintable(path));
        return false;
    }
    return true;
}

bool writePreview(const Sheet& sheet, const QString& path, int scale)
{
    QImage img(kSheetW * scale, kSheetH * scale, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y,
                         pako::paletteColor(sheet.px[static_cast<size_t>((y / scale) * kSheetW + x / scale)]).rgb());
    return img.save(path);
}

}  // namespace

int main(int argc, char** argv)
{
    const bool check = argc == 4 && std::strcmp(argv[1], "--check") == 0;
    if (!check && argc != 3 && argc != 5) {
        std::fprintf(stderr,
                     "usage: make_sprites <horses.txt> <out.xpm> [<preview.png> <scale>]\n"
                     "       make_sprites --check <horses.txt> <sheet.xpm>\n");
        return 2;
    }
    const int first = check ? 2 : 1;
    std::array<QStringList, 5> frames;
    if (!readHorses(QString::fromLocal8Bit(argv[first]), frames))
        return 1;

    Sheet sheet;
    placeHorses(sheet, frames);
    using pako::kCloudCell, pako::kObstacleCell, pako::kObstacleMaskCell, pako::kTreeCells;
    // behind the trees and the cloud: the sky
    sheet.fill(0, kTreeCells[1].Y, kSheetW, kObstacleCell.Y - kTreeCells[1].Y, kCyan);
    place(sheet, treeGroup1(), kTreeCells[1].X, kTreeCells[1].Y, kCyan);
    place(sheet, treeGroup2(), kTreeCells[2].X, kTreeCells[2].Y, kCyan);
    place(sheet, cloud(), kCloudCell.X, kCloudCell.Y, kCyan);
    const Figure ramp = obstacle();
    place(sheet, ramp, kObstacleCell.X, kObstacleCell.Y, kWhite);
    placeMask(sheet, ramp, kObstacleMaskCell.X, kObstacleMaskCell.Y);

    if (check)
        return sameAsFile(sheet, QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    if (!writeXpm(sheet, QString::fromLocal8Bit(argv[2])))
        return 1;
    if (argc == 5 && !writePreview(sheet, QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
