// The zoom of the game's windows, as the family sees it: one whole step for every window (title,
// race, results, settings, registration, about, help, message boxes), chosen at start to fit the
// screen the game opens on, changed at any time from the "おおきさ" menu or with Ctrl+plus,
// Ctrl+minus and Ctrl+0 (fit), kept per computer user in the settings store and applied at once.
//
// The windows lay out their controls at 1x, as their tables give them; applyZoom() then
// multiplies every placed control's geometry, every font set on a control, and fixed sizes,
// from the 1x values it noted the first time it saw them, so that 2x is exactly twice 1x.
#pragma once

#include <QObject>
#include <QSize>

class QMenu;
class QMenuBar;
class QScreen;
class QSettings;
class QWidget;

namespace pako {

class ViewZoom : public QObject {
    Q_OBJECT
public:
    // Reads the choice from the store; the fitting zoom is that of the primary screen until
    // fitScreen() names another.
    explicit ViewZoom(QSettings& store, QObject* parent = nullptr);

    int zoom() const { return m_zoom; }      // the step in use
    int choice() const { return m_choice; }  // 0: fit the screen; else the step picked
    int fitZoom() const { return m_fit; }    // the largest step that fits the screen
    int largestStep() const { return m_fit; }

    // The available area of the screen the windows open on, in logical pixels.
    void fitArea(const QSize& available);
    void fitScreen(const QScreen* screen);

    void setChoice(int choice);  // kept in the store; 0 fits the screen
    void zoomIn();
    void zoomOut();
    void fit();

    // Adds the "おおきさ" menu with its shortcuts to a window's menu bar.
    QMenu* addMenu(QMenuBar* bar);

signals:
    void changed(int zoom);

private:
    void update();

    QSettings& m_store;
    int m_choice = 0;
    int m_fit = 1;
    int m_zoom = 1;
};

// Lays out `window` and its controls at `zoom` (fractional in a full-screen race), from the 1x
// geometry and fonts noted at the first call; a control added later is noted, in 1x units, at
// the next call. Other windows (dialogs, the help window) are left to themselves.
void applyZoom(QWidget* window, double zoom);
// The zoom `widget`'s window was last laid out at (1 for a window never zoomed, or none).
double windowZoom(const QWidget* widget);
// A 1x rectangle at a zoom: its edges rounded, so that neighbours neither overlap nor part.
QRect zoomedRect(const QRect& base, double zoom);
// The font the whole application uses for controls with no font of their own (menus, message
// boxes, standard dialogs), at a zoom.
void setApplicationZoomFont(double zoom);

}  // namespace pako
