// floor_window: the least a program can do that looks like a running race, for tools/measure-cpu
// to set the game's CPU use against on the same machine in the same run. It shows one fixed
// 489 x 321 picture in a Qt Widgets window and repaints it every 30 ms, as the race window
// repaints its picture on every tick; nothing is drawn into the picture after it is made.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class FloorWindow final : public QWidget {
public:
    FloorWindow() : m_picture(489, 321, QImage::Format_RGB32)
    {
        // A sky over a turf, so that the picture is no single colour a backing store could skip.
        m_picture.fill(QColor(0, 255, 255));
        QPainter p(&m_picture);
        p.fillRect(0, 200, m_picture.width(), m_picture.height() - 200, QColor(0, 128, 0));
        p.end();
        setWindowTitle(QStringLiteral("floor_window"));
        setFixedSize(m_picture.size());
        setAttribute(Qt::WA_OpaquePaintEvent);
        connect(&m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
        m_timer.start(30);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, m_picture);
    }

private:
    QImage m_picture;
    QTimer m_timer;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    FloorWindow window;
    window.show();
    return app.exec();
}
