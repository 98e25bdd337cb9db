// How large the game's windows are drawn: a whole zoom step (1x, 2x, 3x, ...) that multiplies
// every window's geometry, its fonts and the race picture, chosen to fit the screen and kept per
// computer user in the settings store (never in a player's data file).
#pragma once

#include <QSize>

class QSettings;

namespace pako {

constexpr int kMaxZoom = 8;

// The race window, the largest of the game's windows, at 1x: its client area and the menu bar
// above it (both grow with the zoom), and what the desktop adds around it (the title bar and
// borders, which do not), in the desktop's logical pixels.
constexpr QSize kRaceClientSize(489, 473);
constexpr int kMenuBarHeight = 24;
constexpr QSize kWindowFrameAllowance(16, 40);

// The largest whole zoom at which a window of `window` logical pixels at 1x (growing with the
// zoom) plus `frame` (not growing) fits `available`; at least 1, at most kMaxZoom.
int fittingZoom(const QSize& available, const QSize& window, const QSize& frame);
// The same for the race window with its menu bar and a usual frame.
int fittingRaceZoom(const QSize& available);

// The largest zoom, fractional, at which `content` fits `area` whole: for the full-screen race.
double fillingScale(const QSize& area, const QSize& content);

// The choice kept in the settings store: 0 means "fit the screen" (the default), 1..kMaxZoom a
// step the user picked. Anything else in the store reads as 0.
int readZoomChoice(QSettings& store);
void writeZoomChoice(QSettings& store, int choice);

// The zoom to use for a choice on a screen where `fit` is the fitting zoom: the chosen step, or
// the fitting one for 0.
int zoomForChoice(int choice, int fit);

}  // namespace pako
