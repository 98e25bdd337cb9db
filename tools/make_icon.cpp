// Draws the program's icon, a friendly chestnut horse looking left (the way the horses run in
// the race) with a "1+2" sign, and writes it at the sizes the window system asks for:
//
//   make_icon <folder>      writes pako_rin_32.png, pako_rin_64.png and pako_rin_128.png
//
// Everything is drawn on a 100 x 100 grid and scaled, so the sizes are one picture; the
// sum is left out of the smallest, where it could not be read.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

const QColor kCoat(176, 70, 38);
const QColor kCoatDark(120, 40, 22);
const QColor kMane(74, 30, 16);
const QColor kOutline(60, 22, 10);

QPainterPath horseHead()
{
    QPainterPath head;
    head.addEllipse(QRectF(30, 22, 44, 42));   // skull
    QPainterPath muzzle;
    muzzle.addEllipse(QRectF(10, 44, 40, 30));
    QPainterPath neck;
    neck.moveTo(48, 58);
    neck.cubicTo(60, 48, 72, 40, 80, 36);
    neck.lineTo(94, 100);
    neck.lineTo(46, 100);
    neck.cubicTo(50, 86, 50, 70, 48, 58);
    neck.closeSubpath();
    QPainterPath ear;
    ear.moveTo(55, 28);
    ear.quadTo(56, 12, 62, 6);
    ear.quadTo(70, 16, 68, 30);
    ear.closeSubpath();
    return head.united(muzzle).united(neck).united(ear);
}

QPainterPath mane()
{
    QPainterPath m;
    m.moveTo(60, 24);
    m.cubicTo(66, 14, 80, 14, 86, 26);
    m.cubicTo(94, 40, 96, 64, 100, 100);
    m.lineTo(86, 100);
    m.cubicTo(84, 76, 80, 54, 74, 42);
    m.cubicTo(70, 34, 66, 30, 60, 24);
    m.closeSubpath();
    // the forelock falling over the brow
    m.moveTo(56, 22);
    m.cubicTo(50, 20, 42, 24, 40, 32);
    m.cubicTo(48, 30, 54, 32, 58, 30);
    m.closeSubpath();
    return m;
}

void drawIcon(QPainter& p, bool withSum)
{
    p.setRenderHint(QPainter::Antialiasing);

    // a rounded tile of sky above turf, the colours of the race course
    QPainterPath tile;
    tile.addRoundedRect(QRectF(1, 1, 98, 98), 18, 18);
    QLinearGradient sky(0, 0, 0, 100);
    sky.setColorAt(0.0, QColor(120, 220, 255));
    sky.setColorAt(0.72, QColor(225, 248, 255));
    sky.setColorAt(0.73, QColor(90, 200, 70));
    sky.setColorAt(1.0, QColor(40, 150, 40));
    p.fillPath(tile, sky);
    p.setClipPath(tile);

    const QPainterPath head = horseHead();
    p.setPen(QPen(kOutline, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QLinearGradient coat(0, 20, 0, 100);
    coat.setColorAt(0.0, kCoat.lighter(115));
    coat.setColorAt(1.0, kCoatDark);
    p.setBrush(coat);
    p.drawPath(head);

    // inner ear
    QPainterPath innerEar;
    innerEar.moveTo(58, 26);
    innerEar.quadTo(59, 16, 62, 11);
    innerEar.quadTo(66, 18, 65, 27);
    innerEar.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 150, 140));
    p.drawPath(innerEar);

    // white blaze down the face
    QPainterPath blaze;
    blaze.moveTo(44, 30);
    blaze.cubicTo(40, 38, 32, 46, 24, 54);
    blaze.cubicTo(28, 56, 32, 54, 36, 50);
    blaze.cubicTo(42, 44, 46, 38, 48, 31);
    blaze.closeSubpath();
    p.setBrush(QColor(255, 250, 240));
    p.drawPath(blaze);

    p.setPen(QPen(kOutline, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kMane);
    p.drawPath(mane());

    // big friendly eye with a shine
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 16, 10));
    p.drawEllipse(QRectF(44, 34, 10, 12));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(45.5, 35.5, 4.2, 4.6));
    p.drawEllipse(QRectF(50.5, 41.5, 1.8, 1.8));

    // rosy cheek, nostril and a smile
    p.setBrush(QColor(255, 120, 120, 150));
    p.drawEllipse(QRectF(40, 52, 11, 7));
    p.setBrush(kOutline);
    p.drawEllipse(QRectF(16, 56, 5, 4));
    p.setPen(QPen(kOutline, 2.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(16, 60, 18, 10), 200 * 16, 140 * 16);

    if (withSum) {
        const QRectF sign(5, 6, 40, 22);
        p.setPen(QPen(QColor(230, 150, 0), 2.0));
        p.setBrush(QColor(255, 240, 120));
        p.drawRoundedRect(sign, 6, 6);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(17);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(220, 30, 30));
        p.drawText(sign, Qt::AlignCenter, QStringLiteral("1+2"));
    }
    p.setClipping(false);
    p.setPen(QPen(QColor(30, 90, 140), 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tile);
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (int size : {32, 64, 128}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.scale(size / 100.0, size / 100.0);
        drawIcon(p, size >= 64);
        p.end();
        const QString path = folder.filePath(QStringLiteral("pako_rin_%1.png").arg(size));
        if (!image.save(path)) {
            std::fprintf(stderr, "make_icon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
