#include "widgets/picture_widget.h"

#include <QPainter>
#include <QPaintEvent>

namespace pako {

PictureWidget::PictureWidget(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void PictureWidget::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void PictureWidget::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QRect r = event->rect();
    if (m_image.isNull()) {
        p.fillRect(r, palette().window());
        return;
    }
    p.drawImage(r, m_image, r);
}

}  // namespace pako
