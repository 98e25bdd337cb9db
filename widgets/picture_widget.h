// A widget that shows an image drawn elsewhere: paintEvent only copies it. Used for window
// backgrounds, the course picture and the gauges. The image is drawn at the screen's own
// resolution (devicePixelSize()), so a zoomed window shows it sharp.
#pragma once

#include <QImage>
#include <QWidget>

#include <span>

class QPainter;

namespace pako {

// A widget's size in the screen's own pixels: the size of an image shown on it pixel for pixel.
QSize devicePixelSize(const QWidget& widget);
// Copies `image`, drawn at the screen's own resolution, onto the widget pixel for pixel.
void drawDevicePixels(QPainter& p, const QWidget& widget, const QImage& image);

class PictureWidget : public QWidget {
    Q_OBJECT
public:
    explicit PictureWidget(QWidget* parent = nullptr);
    void setImage(const QImage& image);  // shares the image data (implicitly shared), repaints
    // The same, for an image of the same size that differs from the one shown only inside
    // `changed` (device pixels): only those rectangles are repainted.
    void setImage(const QImage& image, std::span<const QRect> changed);
    const QImage& image() const { return m_image; }
    // The widget's size in the screen's own pixels: the size of an image it shows pixel for pixel.
    QSize devicePixelSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

}  // namespace pako
