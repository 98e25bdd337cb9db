#include "widgets/window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace pako {

QPoint centredPosition(const QWidget* window, const QWidget* near)
{
    const QScreen* screen = near != nullptr ? near->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return window->pos();
    const QRect area = screen->geometry();
    const QSize size = window->frameGeometry().size();
    return {area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2};
}

void centreOnScreen(QWidget* window, const QWidget* near) { window->move(centredPosition(window, near)); }

}  // namespace pako
