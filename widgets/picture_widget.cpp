#include "widgets/picture_widget.h"

#include <QPainter>
#include <QPaintEvent>
#include <QRegion>

namespace pako {

PictureWidget::PictureWidget(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void PictureWidget::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void PictureWidget::setImage(const QImage& image, std::span<const QRect> changed)
{
    const bool sameSize = image.size() == m_image.size() && image.size() == devicePixelSize();
    m_image = image;
    if (!sameSize) {
        update();
        return;
    }
    // One region, one repaint request: asking rectangle by rectangle costs the window's
    // bookkeeping as much again as the copying.
    const qreal dpr = devicePixelRatioF();
    QRegion region;
    for (const QRect& r : changed)
        region += dpr == 1.0 ? r : QRectF(QPointF(r.topLeft()) / dpr, QSizeF(r.size()) / dpr).toAlignedRect();
    update(region);
}

QSize devicePixelSize(const QWidget& widget)
{
    const qreal dpr = widget.devicePixelRatioF();
    return QSize(qRound(widget.width() * dpr), qRound(widget.height() * dpr));
}

void drawDevicePixels(QPainter& p, const QWidget& widget, const QImage& image)
{
    const qreal dpr = widget.devicePixelRatioF();
    p.save();
    p.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
    p.drawImage(0, 0, image);
    p.restore();
}

QSize PictureWidget::devicePixelSize() const { return pako::devicePixelSize(*this); }

// An image of the widget's size in device pixels is copied pixel for pixel, only the part the
// paint event asks for; one of another size (drawn before a zoom changed) is stretched to fit
// until its owner draws it anew.
void PictureWidget::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    if (m_image.isNull()) {
        p.fillRect(event->rect(), palette().window());
        return;
    }
    if (m_image.size() != devicePixelSize()) {
        p.drawImage(QRectF(rect()), m_image, QRectF(m_image.rect()));
        return;
    }
    // Rectangle by rectangle: a frame that changed in a few places is copied only there.
    const qreal dpr = devicePixelRatioF();
    if (dpr != 1.0)
        p.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
    for (const QRect& r : event->region()) {
        const QRect device = dpr == 1.0
            ? r
            : QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr).toAlignedRect() & m_image.rect();
        p.drawImage(device.topLeft(), m_image, device);
    }
}

}  // namespace pako
