// A widget that shows an image drawn elsewhere: paintEvent only copies it. Used for window
// backgrounds, the course picture and the gauges.
#pragma once

#include <QImage>
#include <QWidget>

namespace pako {

class PictureWidget : public QWidget {
    Q_OBJECT
public:
    explicit PictureWidget(QWidget* parent = nullptr);
    void setImage(const QImage& image);  // shares the image data (implicitly shared), repaints
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

}  // namespace pako
