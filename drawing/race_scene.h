// The race picture: sky, ground and turf, clouds, trees, distance posts, obstacles with their
// questions and the horses, composed off screen into one frame of 489 x 321 scene pixels; and
// the two bar gauges under it.
//
// The frame is composed at the resolution of the screen that shows it: setScale() gives the
// device pixels per scene pixel (the zoom times the screen's pixel ratio). Sprites, clouds and
// trees are enlarged without smoothing, each sheet pixel a block of whole device pixels at a
// whole scale; lines and boxes cover the same blocks; every text (post labels, sums, the
// countdown digit) is printed at full resolution in the same size relative to its box as at 1x.
//
// A frame is drawn every 30 ms, so what never changes between frames is prepared once: the
// sky-ground-turf-lanes background, each masked sprite composed with its mask, each post's
// board with its label, each question printed on its obstacle, and the fitted size of each
// question. A frame starts from the background put back only where the frame drawn last in
// the same buffer painted something (most of the picture is sky and lanes that never change). Every frame shows the same pixels as drawing it all from scratch with the OR and
// AND passes through the masks (setCaching(false) does exactly that, for comparison).
#pragma once

#include "common/state.h"
#include "common/race_state.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace pako {

class RaceScene {
public:
    RaceScene();  // loads the sprite sheet
    explicit RaceScene(const QImage& sheet);

    // Composes the frame from the race: its parameters (course length, horses in the race),
    // its questions (shown on the obstacles in the study modes) and its state. Reads only.
    const QImage& Draw_Race(const RaceParams& params, const RaceQuestions& questions, PlayMode mode,
                            const RaceState& r);
    const QImage& frame() const { return m_frame; }
    // Where the frame just drawn may differ from the one drawn before it, in device pixels: what
    // either of them painted over the background. A window that shows every frame need only copy
    // these rectangles to the screen. With changedWhole() the rectangles are not known (the first
    // frame, a new scale, a text printed straight on the picture) and the whole frame counts.
    const std::vector<QRect>& changedRects() const { return m_changed; }
    bool changedWhole() const { return m_changedWhole; }

    void setCaching(bool on) { m_caching = on; }

    // Device pixels per scene pixel (1 by default). The frame is then about 489 x 321 times the
    // scale; what is prepared once is prepared again for the new scale.
    void setScale(double scale);
    double scale() const { return m_scale; }
    // The frame's size in device pixels at the current scale.
    QSize frameSize() const;

private:
    struct Tile {
        QImage image;  // empty: the text does not fit the tile, print it directly
    };
    // What a frame buffer holds over the background: the device rectangles painted on it since
    // the background was last put back, or `whole` when that is not known.
    struct Painted {
        std::vector<QRect> rects;
        bool whole = true;
    };

    void prepareSprites();
    void prepareScaled();
    int dev(int v) const;
    QRect devRect(int x, int y, int w, int h) const;
    void outlinedBox(QPainter& p, int x, int y, int w, int h) const;
    void printScaled(QPainter& p, const QString& text, const QColor& color, int size, const QRect& box) const;
    bool inkStaysInside(const QString& text, int size, const QColor& color, const QRect& box,
                        const QImage& allowed) const;
    void prepareTiles(const RaceParams& params, const RaceQuestions& questions, PlayMode mode, const RaceState& r);
    void drawBackground(QPainter& p);
    void restoreBackground();
    void noteChanges();
    static void mergeOverlapping(std::vector<QRect>& rects);
    void painted(int x, int y, int w, int h);
    void drawCloud(QPainter& p, const RaceState& r, int i);
    void drawTree(QPainter& p, const RaceState& r, int i);
    void drawPost(QPainter& p, const RaceState& r, int k, int lastPost);
    void drawObstacle(QPainter& p, const RaceState& r, int i, const QString* question);
    void drawHorse(QPainter& p, const RaceState& r, int i);
    // learning aids
    void drawAnswerBoard(QPainter& p, const RaceState& r, int i, const QuesRec& q);
    void drawFirstHint(QPainter& p, const RaceState& r);

    const Tile& postTile(int k, int last);
    const Tile& obstacleTile(const QString& text);
    int16_t fittedSize(const QString& text, int width, int height);

    QImage m_sheet;
    QImage m_sheetScaled;  // the sheet at the current scale, each pixel a block
    double m_scale = 1.0;
    QImage m_background;
    std::vector<QRgb> m_rowColours;  // the background's colour on each row
    QImage m_frame;
    QImage m_spare;  // the frame before, while it is still shown
    Painted m_framePainted;
    Painted m_sparePainted;
    Painted m_lastPainted;  // what the frame drawn last painted, in whichever buffer
    std::vector<QRect> m_changed;
    bool m_changedWhole = true;
    bool m_caching = true;
    // Sprites with their masks applied (premultiplied: opaque inside, clear outside), usable
    // when the sheet's figures are white wherever their masks are black, as the passes expect.
    bool m_spritesMatchMasks = false;
    bool m_fast = false;                                  // this frame uses the prepared sprites
    std::array<std::array<QImage, 5>, 5> m_horseSprites;  // [course][pose], at 1x
    QImage m_obstacleSprite;
    std::array<std::array<QImage, 5>, 5> m_horseSpritesScaled;  // the same at the current scale
    QImage m_obstacleSpriteScaled;
    // The cloud and the tree groups, each enlarged on its own: at a fractional scale the whole
    // enlarged sheet would lend a cell a row of its neighbour.
    QImage m_cloudScaled;
    std::array<QImage, 3> m_treesScaled;    // [1..2]
    QHash<int, Tile> m_postTiles;           // by post: 0 start, -1 goal, else k
    QHash<QString, Tile> m_obstacleTiles;   // by question text
    QHash<QString, int16_t> m_fittedSizes;  // by question text
};

// The first hint's sign over the turf in front of the horses, in scene pixels, and its text.
inline constexpr int kHintX = 100, kHintY = 248, kHintW = 240, kHintH = 64;
inline const QString kFirstHintText = QStringLiteral("← を おしてね！");
// The hint blinks with the race clock: shown the first 350 ms of every half second.
constexpr bool hintBlinkShown(int32_t clockMs) { return clockMs % 500 < 350; }

// The speed gauge (160 x 17 px at 1x): a bar of speed / maxSpeed of its width, red up to 20 %,
// yellow up to 40 %, blue above, on white. Both gauges return whether a pixel changed, so that
// the window repaints them only then.
bool Draw_Speed(QImage& gauge, float speed, int maxSpeed);
// The distance gauge: a dark blue bar of runLen / kyoriLen of its width, on white.
bool Draw_Kyori(QImage& gauge, float runLen, float kyoriLen);

}  // namespace pako
