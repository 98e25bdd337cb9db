#include "drawing/race_scene.h"

#include "common/look.h"
#include "drawing/paint.h"
#include "drawing/sprite_sheet.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace pako {

namespace {

constexpr int kBoardY = 200;
constexpr int kBoardW = 50;
constexpr int kBoardH = 20;
constexpr int kRampRise = 80;  // the obstacle is drawn this much taller than its box
constexpr int kPostLabelSize = 9;
constexpr int kCountdownSize = 70;
constexpr int kTileCacheLimit = 256;  // questions of many races; a new race refills quickly

const QString kFont = QStringLiteral("ＭＳ Ｐゴシック");

QString postLabel(int k, int last)
{
    if (k == 0)
        return QStringLiteral("スタート");
    if (k == last)
        return QStringLiteral("ゴール");
    return QString::number(k * 100) + u'm';
}

int postColor(int k, int last) { return k == 0 || k == last ? 12 : 0; }

bool offPicture(int32_t x, int32_t w, int width) { return x + w < 0 || x > width; }

QRect cellRect(const Cell& c) { return QRect(c.X, c.Y, c.W, c.H); }

// Enlarged without smoothing: each pixel a block of whole pixels at a whole factor.
QImage blocky(const QImage& image, const QSize& size)
{
    if (image.size() == size)
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// The cells the sheet is drawn for; prepared sprites stand in only for these.
bool standardCells(const RaceState& r) { return r.Cell_Horse == kHorseCells && r.Cell_Obstacle == kObstacleCell; }

// Whether the OR pass of `mask` followed by the AND pass of `figure` equals laying the
// figure's pixels inside the mask over the scene: the mask is pure black and white, and the
// figure is white wherever the mask is black.
bool maskFits(const QImage& figure, const QImage& mask)
{
    for (int y = 0; y < figure.height(); ++y)
        for (int x = 0; x < figure.width(); ++x) {
            const QRgb m = mask.pixel(x, y) & 0xFFFFFF;
            if (m != 0 && m != 0xFFFFFF)
                return false;
            if (m == 0 && (figure.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                return false;
        }
    return true;
}

// The figure's pixels inside the mask, opaque; clear outside.
QImage applyMask(const QImage& figure, const QImage& mask)
{
    QImage out(figure.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < figure.height(); ++y)
        for (int x = 0; x < figure.width(); ++x)
            out.setPixel(x, y, (mask.pixel(x, y) & 0xFFFFFF) != 0 ? (figure.pixel(x, y) | 0xFF000000u) : 0u);
    return out;
}

}  // namespace

RaceScene::RaceScene() : RaceScene(spriteSheet()) {}

RaceScene::RaceScene(const QImage& sheet) : m_sheet(sheet.convertToFormat(QImage::Format_RGB32))
{
    // A frame paints a few dozen things at most: no tick grows these.
    m_framePainted.rects.reserve(64);
    m_sparePainted.rects.reserve(64);
    m_lastPainted.rects.reserve(64);
    m_changed.reserve(128);
    prepareSprites();
    prepareScaled();
}

void RaceScene::setScale(double scale)
{
    if (!(scale > 0) || scale == m_scale)
        return;
    m_scale = scale;
    prepareScaled();
}

int RaceScene::dev(int v) const { return static_cast<int>(std::floor(v * m_scale + 0.5)); }

// The device pixels of a scene rectangle: its edges rounded, so that neighbouring rectangles
// neither overlap nor leave a gap at any scale.
QRect RaceScene::devRect(int x, int y, int w, int h) const
{
    const int left = dev(x);
    const int top = dev(y);
    return QRect(left, top, dev(x + w) - left, dev(y + h) - top);
}

QSize RaceScene::frameSize() const { return QSize(dev(kPictureWidth), dev(kPictureHeight)); }

// What depends on the scale: the background, the sheet and the sprites at device resolution,
// and the printed posts and obstacles (prepared again as they come into view).
void RaceScene::prepareScaled()
{
    const QSize size = frameSize();
    m_background = QImage(size, QImage::Format_RGB32);
    {
        QPainter p(&m_background);
        drawBackground(p);
    }
    // The background is bands across the whole width, so each row is one colour: the frame puts
    // it back by filling rows (CachedFramesEqualFramesDrawnFromScratch fails if that stops being so).
    m_rowColours.resize(static_cast<size_t>(m_background.height()));
    for (int y = 0; y < m_background.height(); ++y)
        m_rowColours[static_cast<size_t>(y)] = m_background.pixel(0, y);
    m_frame = m_background.copy();
    m_spare = QImage();
    m_framePainted.whole = true;
    m_sparePainted.whole = true;
    m_lastPainted.whole = true;
    m_sheetScaled = blocky(m_sheet, QSize(dev(m_sheet.width()), dev(m_sheet.height())));
    const QSize horse = devRect(0, 0, kHorseSize, kHorseSize).size();
    for (size_t c = 0; c < m_horseSprites.size(); ++c)
        for (size_t f = 0; f < m_horseSprites[c].size(); ++f)
            m_horseSpritesScaled[c][f] = m_horseSprites[c][f].isNull() ? QImage() : blocky(m_horseSprites[c][f], horse);
    m_obstacleSpriteScaled = m_obstacleSprite.isNull()
        ? QImage()
        : blocky(m_obstacleSprite, devRect(0, 0, kObstacleCell.W, kObstacleCell.H).size());
    m_cloudScaled = blocky(m_sheet.copy(cellRect(kCloudCell)), devRect(0, 0, kCloudCell.W, kCloudCell.H).size());
    for (size_t t = 1; t < m_treesScaled.size(); ++t)
        m_treesScaled[t] =
            blocky(m_sheet.copy(cellRect(kTreeCells[t])), devRect(0, 0, kTreeCells[t].W, kTreeCells[t].H).size());
    m_postTiles.clear();
    m_obstacleTiles.clear();
}

// Box with a one-pixel black outline and a white inside, covering exactly w x h pixels.
void RaceScene::outlinedBox(QPainter& p, int x, int y, int w, int h) const
{
    p.fillRect(devRect(x, y, w, h), paletteColor(0));
    p.fillRect(devRect(x + 1, y + 1, w - 2, h - 2), paletteColor(15));
}

// Prints a text whose box is in scene pixels: placed where it lies at 1x, its glyphs drawn at the
// device's resolution in the same weight.
void RaceScene::printScaled(QPainter& p, const QString& text, const QColor& color, int size, const QRect& box) const
{
    if (m_scale == 1.0)
        Print_In_Box(p, text, true, false, color, size, box.x(), box.y(), box.width(), box.height(), HAlign::Centre,
                     VAlign::Centre, kFont);
    else
        printInBoxScaled(p, text, true, false, color, size, box.x(), box.y(), box.width(), box.height(), HAlign::Centre,
                         VAlign::Centre, kFont, m_scale);
}

// Whether every pixel the text would touch, printed centred in `box` (scene pixels), lands on a
// non-black pixel of `allowed` (a device-resolution image the size of the pre-printed copy):
// only then does the copy show the same pixels as printing the text in place. A glyph may reach
// a pixel past its box.
bool RaceScene::inkStaysInside(const QString& text, int size, const QColor& color, const QRect& box,
                               const QImage& allowed) const
{
    const int margin = dev(16);
    QImage probe(allowed.width() + 2 * margin, allowed.height() + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    probe.fill(Qt::transparent);
    {
        QPainter p(&probe);
        p.translate(margin, margin);
        printScaled(p, text, color, size, box);
    }
    for (int y = 0; y < probe.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(probe.constScanLine(y));
        for (int x = 0; x < probe.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            const int ax = x - margin;
            const int ay = y - margin;
            if (ax < 0 || ay < 0 || ax >= allowed.width() || ay >= allowed.height()
                || (allowed.pixel(ax, ay) & 0xFFFFFF) == 0)
                return false;
        }
    }
    return true;
}

void RaceScene::prepareSprites()
{
    if (m_sheet.width() < kSheetWidth || m_sheet.height() < kSheetHeight)
        return;
    bool fits = true;
    for (int f = 1; f <= 4; ++f) {
        const int column = kHorseCells[static_cast<size_t>(f)].X;
        const QImage mask = m_sheet.copy(column, kHorseMaskRow, kHorseSize, kHorseSize);
        for (int course = 1; course <= 4; ++course) {
            const QImage figure =
                m_sheet.copy(column, kHorseCells[static_cast<size_t>(course)].Y, kHorseSize, kHorseSize);
            fits = fits && maskFits(figure, mask);
            m_horseSprites[static_cast<size_t>(course)][static_cast<size_t>(f)] = applyMask(figure, mask);
        }
    }
    const QImage obstacle = m_sheet.copy(cellRect(kObstacleCell));
    const QImage obstacleMask = m_sheet.copy(cellRect(kObstacleMaskCell));
    fits = fits && maskFits(obstacle, obstacleMask);
    m_obstacleSprite = applyMask(obstacle, obstacleMask);
    m_spritesMatchMasks = fits;
}

// Sky, the black ground line, the turf below it and the white lane lines. The turf is the
// flood fill from just under the ground line up to the black border: with nothing else drawn
// yet, that is every pixel below it.
void RaceScene::drawBackground(QPainter& p)
{
    const int width = kPictureWidth;
    p.fillRect(devRect(0, 0, width, kPictureHeight), paletteColor(11));
    p.fillRect(devRect(0, kCourseY, width, 1), paletteColor(0));
    p.fillRect(devRect(0, kCourseY + 1, width, kPictureHeight - kCourseY - 1), paletteColor(10));
    for (int k = 1; k <= kLanes; ++k)
        p.fillRect(devRect(0, kCourseY + kCoursePitch * k, width, 1), paletteColor(15));
}

const QImage& RaceScene::Draw_Race(const RaceParams& params, const RaceQuestions& questions, PlayMode mode,
                                   const RaceState& r)
{
    m_fast = m_caching && m_spritesMatchMasks && standardCells(r);
    // The window keeps the frame it shows (a shared copy): paint the other buffer rather than
    // have the shown one copied away first.
    if (!m_frame.isDetached()) {
        std::swap(m_frame, m_spare);
        std::swap(m_framePainted, m_sparePainted);
        if (!m_frame.isDetached()) {
            m_frame = QImage(frameSize(), QImage::Format_RGB32);
            m_framePainted.whole = true;
        }
    }
    if (m_caching)
        restoreBackground();

    // A frame drawn while the race's ticks rest (the race just set up, the countdown) prepares
    // what the race will show, so that no tick pays for printing a sum or a post's label.
    if (m_caching && !r.Timer1_Enabled)
        prepareTiles(params, questions, mode, r);

    QPainter p(&m_frame);
    if (!m_caching)
        drawBackground(p);
    for (int i = 1; i <= 3; ++i)
        drawCloud(p, r, i);
    for (int i = 1; i <= 2; ++i)
        drawTree(p, r, i);
    const int lastPost = std::min<int>(params.Race_Kyori, static_cast<int>(r.Kyori_X.size()) - 1);
    for (int k = 0; k <= lastPost; ++k)
        drawPost(p, r, k, params.Race_Kyori);
    const int lastObstacle = std::min<int>(questions.QuesCnt, static_cast<int>(r.Obstacle.size()) - 1);
    const bool study = isStudyMode(mode);
    // Obstacles in use come first and the first unused one ends them, as in the race's own
    // scans: a review list of thousands of sums places only the few the course holds.
    for (int i = 1; i <= lastObstacle && r.Obstacle[static_cast<size_t>(i)].Frame != 0; ++i) {
        const bool asks = study && i < static_cast<int>(questions.Ques.size());
        if (asks && i == r.Answer_Shown)
            drawAnswerBoard(p, r, i, questions.Ques[static_cast<size_t>(i)]);
        else
            drawObstacle(p, r, i, asks ? &questions.Ques[static_cast<size_t>(i)].QText : nullptr);
    }
    for (int i = std::max<int>(1, params.Horse_First); i <= std::min<int>(4, params.Horse_Last); ++i)
        drawHorse(p, r, i);
    drawFirstHint(p, r);
    if (r.Timer2_Enabled && r.Race_State != Ready) {
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        printScaled(p, QString::number(r.Count_Down), paletteColor(0), kCountdownSize,
                    QRect(0, 0, kPictureWidth, kPictureHeight));
        m_framePainted.whole = true;
    }
    // The slow paths (the passes through the masks, texts printed straight on the picture)
    // may paint beyond the rectangles above: the next frame in this buffer starts afresh.
    if (!m_fast)
        m_framePainted.whole = true;
    noteChanges();
    return m_frame;
}

// Outside what the frame before and this frame painted, both show the background.
void RaceScene::noteChanges()
{
    m_changedWhole = m_lastPainted.whole || m_framePainted.whole || !m_caching;
    m_changed.clear();
    if (!m_changedWhole) {
        m_changed.insert(m_changed.end(), m_lastPainted.rects.begin(), m_lastPainted.rects.end());
        m_changed.insert(m_changed.end(), m_framePainted.rects.begin(), m_framePainted.rects.end());
        mergeOverlapping(m_changed);
    }
    m_lastPainted.rects.assign(m_framePainted.rects.begin(), m_framePainted.rects.end());
    m_lastPainted.whole = m_framePainted.whole || !m_caching;
    if (!m_caching)
        m_framePainted.rects.clear();  // with no background put back, nothing else clears them
}

// Two overlapping rectangles become one where that covers no more pixels than the two did: a
// sprite's place in the frame before and its place now are mostly one rectangle, and each
// rectangle costs the window a repaint and the screen a copy of its own.
void RaceScene::mergeOverlapping(std::vector<QRect>& rects)
{
    const auto area = [](const QRect& r) { return static_cast<qint64>(r.width()) * r.height(); };
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                if (!rects[i].intersects(rects[j]))
                    continue;
                const QRect both = rects[i] | rects[j];
                if (area(both) > area(rects[i]) + area(rects[j]))
                    continue;
                rects[i] = both;
                rects[j] = rects.back();
                rects.pop_back();
                merged = true;
                --j;
            }
    }
}

// Puts the background back where the last frame drawn in this buffer painted, or everywhere.
// A rectangle is put back by filling each of its rows with that row's colour: nothing is read,
// which on a busy computer is most of the cost.
void RaceScene::restoreBackground()
{
    Painted& painted = m_framePainted;
    if (m_frame.size() != m_background.size() || m_frame.format() != m_background.format()) {
        m_frame = m_background.copy();
    } else if (painted.whole) {
        std::memcpy(m_frame.bits(), m_background.constBits(), static_cast<size_t>(m_frame.sizeInBytes()));
    } else {
        uchar* to = m_frame.bits();
        const qsizetype line = m_frame.bytesPerLine();
        for (const QRect& rect : painted.rects) {
            const QRect r = rect & m_frame.rect();
            for (int y = r.top(); y <= r.bottom(); ++y)
                std::fill_n(reinterpret_cast<QRgb*>(to + y * line) + r.left(), r.width(),
                            m_rowColours[static_cast<size_t>(y)]);
        }
    }
    painted.rects.clear();
    painted.whole = false;
}

// Notes a scene rectangle painted on the frame, a scene pixel wider on each side so that the
// rounding of any scale stays inside it.
void RaceScene::painted(int x, int y, int w, int h)
{
    m_framePainted.rects.push_back(devRect(x - 1, y - 1, w + 2, h + 2));
}

void RaceScene::prepareTiles(const RaceParams& params, const RaceQuestions& questions, PlayMode mode,
                             const RaceState& r)
{
    const int lastPost = std::min<int>(params.Race_Kyori, static_cast<int>(r.Kyori_X.size()) - 1);
    for (int k = 0; k <= lastPost; ++k)
        postTile(k, params.Race_Kyori);
    if (!m_fast || !isStudyMode(mode))
        return;
    const int lastObstacle = std::min<int>({questions.QuesCnt, static_cast<int>(r.Obstacle.size()) - 1,
                                            static_cast<int>(questions.Ques.size()) - 1, kTileCacheLimit / 2});
    // Room for the whole race first, so that the cache is not emptied halfway through it.
    if (m_obstacleTiles.size() + lastObstacle > kTileCacheLimit)
        m_obstacleTiles.clear();
    for (int i = 1; i <= lastObstacle; ++i) {
        const CharaRec& o = r.Obstacle[static_cast<size_t>(i)];
        if (o.Frame == 0)
            break;
        if (o.W == r.Cell_Obstacle.W && o.H + kRampRise == r.Cell_Obstacle.H)
            obstacleTile(questions.Ques[static_cast<size_t>(i)].QText);
    }
}

void RaceScene::drawCloud(QPainter& p, const RaceState& r, int i)
{
    const CharaRec& c = r.Cloud[static_cast<size_t>(i)];
    if (offPicture(c.X, c.W, kPictureWidth))
        return;
    painted(c.X, c.Y, c.W, c.H);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    if (r.Cell_Cloud == kCloudCell && c.W == kCloudCell.W && c.H == kCloudCell.H)
        p.drawImage(QPoint(dev(c.X), dev(c.Y)), m_cloudScaled);
    else
        p.drawImage(QPoint(dev(c.X), dev(c.Y)), m_sheetScaled, devRect(r.Cell_Cloud.X, r.Cell_Cloud.Y, c.W, c.H));
}

void RaceScene::drawTree(QPainter& p, const RaceState& r, int i)
{
    const CharaRec& t = r.Tree[static_cast<size_t>(i)];
    if (t.Frame < 1 || t.Frame > 2 || offPicture(t.X, t.W, kPictureWidth))
        return;
    const Cell& cell = r.Cell_Tree[static_cast<size_t>(t.Frame)];
    painted(t.X, t.Y, t.W, t.H);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    const Cell& standard = kTreeCells[static_cast<size_t>(t.Frame)];
    if (cell == standard && t.W == standard.W && t.H == standard.H)
        p.drawImage(QPoint(dev(t.X), dev(t.Y)), m_treesScaled[static_cast<size_t>(t.Frame)]);
    else
        p.drawImage(QPoint(dev(t.X), dev(t.Y)), m_sheetScaled, devRect(cell.X, cell.Y, t.W, t.H));
}

void RaceScene::drawPost(QPainter& p, const RaceState& r, int k, int lastPost)
{
    const int x = r.Kyori_X[static_cast<size_t>(k)];
    if (offPicture(x, kBoardW, kPictureWidth))
        return;
    painted(x, kBoardY, kBoardW, kBoardH);                    // the board
    painted(x + 23, kBoardY + kBoardH, 4, 21);                // its pole
    painted(x + 25, kCourseY, 1, kPictureHeight - kCourseY);  // its line across the lanes
    p.setCompositionMode(QPainter::CompositionMode_Source);
    const Tile* tile = m_caching ? &postTile(k, lastPost) : nullptr;
    const bool printed = tile != nullptr && !tile->image.isNull();
    if (printed)
        p.drawImage(QPoint(dev(x), dev(kBoardY)), tile->image);
    else
        outlinedBox(p, x, kBoardY, kBoardW, kBoardH);
    outlinedBox(p, x + 23, kBoardY + kBoardH, 4, 21);  // the pole, down to the ground line
    // the post's line across the lanes: start line, 100 m mark or goal line
    p.fillRect(devRect(x + 25, kCourseY, 1, kPictureHeight - kCourseY), paletteColor(15));
    if (!printed) {
        m_framePainted.whole = true;  // a label that does not fit its board may reach beyond it
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        printScaled(p, postLabel(k, lastPost), paletteColor(postColor(k, lastPost)), kPostLabelSize,
                    QRect(x, kBoardY, kBoardW, kBoardH));
    }
}

void RaceScene::drawObstacle(QPainter& p, const RaceState& r, int i, const QString* question)
{
    const CharaRec& o = r.Obstacle[static_cast<size_t>(i)];
    if (o.Frame == 0 || offPicture(o.X, o.W, kPictureWidth))
        return;
    const Cell& cell = r.Cell_Obstacle;
    const bool study = question != nullptr;
    const QString& text = study ? *question : QString();
    const QPoint at(dev(o.X), dev(o.Y - kRampRise));
    const bool wholeCell = o.W == cell.W && o.H + kRampRise == cell.H;
    painted(o.X, o.Y - kRampRise, o.W, o.H + kRampRise);

    if (m_fast && wholeCell) {
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (study) {
            const Tile& tile = obstacleTile(text);
            if (!tile.image.isNull()) {
                p.drawImage(at, tile.image);
                return;
            }
        }
        p.drawImage(at, m_obstacleSpriteScaled);
    } else {
        p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        p.drawImage(at, m_sheetScaled, devRect(cell.W, cell.Y, o.W, o.H + kRampRise));
        p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        p.drawImage(at, m_sheetScaled, devRect(cell.X, cell.Y, o.W, o.H + kRampRise));
    }
    if (study) {
        m_framePainted.whole = true;  // a sum that does not fit its obstacle may reach beyond it
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // fitted at 1x: the same size relative to the box at every scale
        const int size = fittedSize(text, o.W, o.H);
        printScaled(p, text, paletteColor(0), size, QRect(o.X, o.Y, o.W, o.H));
    }
}

// After a miss, with the aid on: the obstacle's board shows the sum with its answer in red
// ("7+1=8"), fitted to the board like a question.
void RaceScene::drawAnswerBoard(QPainter& p, const RaceState& r, int i, const QuesRec& q)
{
    drawObstacle(p, r, i, nullptr);
    const CharaRec& o = r.Obstacle[static_cast<size_t>(i)];
    if (o.Frame == 0 || offPicture(o.X, o.W, kPictureWidth))
        return;
    const QString text = q.QText + u'=' + QString::number(q.Ans);
    m_framePainted.whole = true;  // printed straight on the picture, it may reach beyond the board
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    printScaled(p, text, paletteColor(12), fittedSize(text, o.W, o.H), QRect(o.X, o.Y, o.W, o.H));
}

// With the aid on, until the child first presses ← in a race: a sign over the turf in front of
// the horses, blinking, that says which key runs.
void RaceScene::drawFirstHint(QPainter& p, const RaceState& r)
{
    if (!r.First_Hint || !r.Timer1_Enabled || !hintBlinkShown(r.Time_MS))
        return;
    m_framePainted.whole = true;  // its text is printed straight on the picture
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    outlinedBox(p, kHintX, kHintY, kHintW, kHintH);
    const QRect box(kHintX + 4, kHintY + 4, kHintW - 8, kHintH - 8);
    printScaled(p, kFirstHintText, paletteColor(12), fittedSize(kFirstHintText, box.width(), box.height()), box);
}

void RaceScene::drawHorse(QPainter& p, const RaceState& r, int i)
{
    const CharaRec& h = r.Horse[static_cast<size_t>(i)];
    const int f = h.Frame;
    if (f >= 1 && f <= 4 && !offPicture(h.X, h.W, kPictureWidth)) {
        painted(h.X, h.Y, h.W, h.H);
        if (m_fast && h.W == kHorseSize && h.H == kHorseSize) {
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            p.drawImage(QPoint(dev(h.X), dev(h.Y)),
                        m_horseSpritesScaled[static_cast<size_t>(i)][static_cast<size_t>(f)]);
        } else {
            // the column from the pose, the row from the course; the masks lie under the four rows
            const Cell& pose = r.Cell_Horse[static_cast<size_t>(f)];
            const int maskRow = kLanes * r.Cell_Horse[1].H;  // the mask row lies under the four courses
            p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
            const QPoint at(dev(h.X), dev(h.Y));
            p.drawImage(at, m_sheetScaled, devRect(pose.X, maskRow, h.W, h.H));
            p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
            p.drawImage(at, m_sheetScaled, devRect(pose.X, r.Cell_Horse[static_cast<size_t>(i)].Y, h.W, h.H));
        }
    }
}

const RaceScene::Tile& RaceScene::postTile(int k, int last)
{
    // the start, the goal and each 100 m mark: the label depends on nothing else
    const int key = k == 0 ? 0 : k == last ? -1 : k;
    auto it = m_postTiles.constFind(key);
    if (it != m_postTiles.constEnd())
        return *it;
    if (m_postTiles.size() >= kTileCacheLimit)
        m_postTiles.clear();
    const QString label = postLabel(k, last);
    const QColor color = paletteColor(postColor(k, last));
    Tile tile;
    QImage board(devRect(0, 0, kBoardW, kBoardH).size(), QImage::Format_RGB32);
    {
        QPainter p(&board);
        outlinedBox(p, 0, 0, kBoardW, kBoardH);
    }
    QImage allowed(board.size(), QImage::Format_RGB32);
    allowed.fill(Qt::white);
    if (inkStaysInside(label, kPostLabelSize, color, QRect(0, 0, kBoardW, kBoardH), allowed)) {
        QPainter p(&board);
        printScaled(p, label, color, kPostLabelSize, QRect(0, 0, kBoardW, kBoardH));
        p.end();
        tile.image = board;
    }
    return *m_postTiles.insert(key, tile);
}

const RaceScene::Tile& RaceScene::obstacleTile(const QString& text)
{
    auto it = m_obstacleTiles.constFind(text);
    if (it != m_obstacleTiles.constEnd())
        return *it;
    if (m_obstacleTiles.size() >= kTileCacheLimit)
        m_obstacleTiles.clear();
    const QRect box(0, kRampRise, kObstacleCell.W, kObstacleCell.H - kRampRise);
    const QImage mask =
        m_sheetScaled.copy(devRect(kObstacleMaskCell.X, kObstacleMaskCell.Y, kObstacleMaskCell.W, kObstacleMaskCell.H));
    const int size = fittedSize(text, box.width(), box.height());
    Tile tile;
    if (inkStaysInside(text, size, paletteColor(0), box, mask)) {
        QImage figure = m_sheetScaled.copy(devRect(kObstacleCell.X, kObstacleCell.Y, kObstacleCell.W, kObstacleCell.H));
        QPainter p(&figure);
        printScaled(p, text, paletteColor(0), size, box);
        p.end();
        tile.image = applyMask(figure, mask);
    }
    return *m_obstacleTiles.insert(text, tile);
}

int16_t RaceScene::fittedSize(const QString& text, int width, int height)
{
    const QString key = QString::number(width) + u'x' + QString::number(height) + u'|' + text;
    auto it = m_fittedSizes.constFind(key);
    if (it != m_fittedSizes.constEnd())
        return *it;
    if (m_fittedSizes.size() >= kTileCacheLimit)
        m_fittedSizes.clear();
    // measured at 1x, so that the size relative to the box is the same at every scale
    const int16_t size = fitFontSizeOn(nullptr, text, true, false, width, height, kFont);
    m_fittedSizes.insert(key, size);
    return size;
}

namespace {

bool directPixels(const QImage& image)
{
    const QImage::Format f = image.format();
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

// Whether every row of the gauge is already `w` pixels of bar and then background.
bool showsBar(const QImage& gauge, int w, QRgb bar, QRgb back)
{
    const auto* first = reinterpret_cast<const QRgb*>(gauge.constScanLine(0));
    if (std::find_if(first, first + w, [bar](QRgb p) { return p != bar; }) != first + w)
        return false;
    if (std::find_if(first + w, first + gauge.width(), [back](QRgb p) { return p != back; }) != first + gauge.width())
        return false;
    const size_t rowBytes = static_cast<size_t>(gauge.width()) * sizeof(QRgb);
    for (int y = 1; y < gauge.height(); ++y)
        if (std::memcmp(gauge.constScanLine(y), first, rowBytes) != 0)
            return false;
    return true;
}

bool drawBar(QImage& gauge, double share, int colorNumber)
{
    if (gauge.isNull())
        return false;
    int w = 0;
    if (share > 0)  // not for a share that is not a number
        w = static_cast<int>(std::floor(gauge.width() * std::min(share, 1.0) + 0.5));
    if (!directPixels(gauge)) {
        gauge.fill(paletteColor(15));
        QPainter p(&gauge);
        p.fillRect(0, 0, w, gauge.height(), paletteColor(colorNumber));
        return true;
    }
    // The gauges are drawn on every tick and mostly show what they showed. The window keeps a
    // shared copy of each, so a write would first copy the whole gauge: look before writing.
    const QRgb bar = paletteColor(colorNumber).rgba();
    const QRgb back = paletteColor(15).rgba();
    if (showsBar(gauge, w, bar, back))
        return false;
    auto* first = reinterpret_cast<QRgb*>(gauge.scanLine(0));
    std::fill(first, first + w, bar);
    std::fill(first + w, first + gauge.width(), back);
    const size_t rowBytes = static_cast<size_t>(gauge.width()) * sizeof(QRgb);
    for (int y = 1; y < gauge.height(); ++y)
        std::memcpy(gauge.scanLine(y), first, rowBytes);
    return true;
}

}  // namespace

bool Draw_Speed(QImage& gauge, float speed, int maxSpeed)
{
    // single precision throughout, so that exactly 20 % and 40 % of the top speed compare equal
    const float share = maxSpeed > 0 ? speed / static_cast<float>(maxSpeed) : 0.0f;
    const int color = share <= 0.2f ? 12 : share <= 0.4f ? 14 : 9;
    return drawBar(gauge, share, color);
}

bool Draw_Kyori(QImage& gauge, float runLen, float kyoriLen)
{
    return drawBar(gauge, kyoriLen > 0 ? runLen / kyoriLen : 0.0, 1);
}

}  // namespace pako
