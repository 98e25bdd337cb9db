/*
 * Computes where a window opens and how large it may be, using the screen of `near` or the primary
 * screen, and returns its input unchanged when no screen is found. centreOnScreen() combines
 * centredPosition() with move().
 */
#include "widgets/window_place.h"

#include "common/zoom.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace pako {

QPoint centredPosition(const QWidget* window, const QWidget* near)
{
    const QScreen* screen = near != nullptr ? near->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return window->pos();
    const QRect area = screen->geometry();
    const QSize size = window->frameGeometry().size();
    // Centres the frame on the whole screen geometry, not just its free area, halving with integer
    // division.
    return {area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2};
}

QSize boundedToScreen(const QSize& wanted, const QWidget* near)
{
    const QScreen* screen = near != nullptr ? near->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return wanted;
    // The free area less the frame allowance, kept at least 1×1 so the bounded size never becomes
    // empty.
    const QSize room = screen->availableGeometry().size() - kWindowFrameAllowance;
    return wanted.boundedTo(room.expandedTo(QSize(1, 1)));
}

QPoint keptOnScreen(const QPoint& topLeft, const QSize& size, const QWidget* near)
{
    const QScreen* screen = near != nullptr ? near->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return topLeft;
    const QRect area = screen->availableGeometry();
    const QSize whole = size + kWindowFrameAllowance;
    // The right edge is clamped first, then the left, so a window wider than the area keeps its
    // left edge visible. Example: area width 1000 and whole width 1200 give min(x, −200), then
    // max(0, …) = 0.
    const int x = std::max(area.left(), std::min(topLeft.x(), area.left() + area.width() - whole.width()));
    const int y = std::max(area.top(), std::min(topLeft.y(), area.top() + area.height() - whole.height()));
    return {x, y};
}

void centreOnScreen(QWidget* window, const QWidget* near) { window->move(centredPosition(window, near)); }

}  // namespace pako
