// Renders the program's icon from its SVG drawing into PNG files, at build time:
//
//   render_icon <icon.svg> <output folder> <size>...   writes <size>.png for each size
//
// Below 24 pixels the group with the id "sum" is left out: the figures would only be a smudge.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstdio>

namespace {

constexpr int kSmallestWithSum = 24;

// The drawing without the element of the given id (and all inside it).
QByteArray withoutElement(const QByteArray& svg, const QString& id)
{
    QByteArray out;
    QXmlStreamReader in(svg);
    QXmlStreamWriter writer(&out);
    int skipping = 0;
    while (!in.atEnd()) {
        in.readNext();
        if (skipping > 0) {
            if (in.isStartElement())
                ++skipping;
            else if (in.isEndElement())
                --skipping;
            continue;
        }
        if (in.isStartElement() && in.attributes().value(QStringLiteral("id")) == id) {
            skipping = 1;
            continue;
        }
        writer.writeCurrentToken(in);
    }
    return in.hasError() ? QByteArray() : out;
}

bool render(const QByteArray& svg, int size, const QString& path)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return false;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p, QRectF(0, 0, size, size));
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32).save(path);
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: render_icon <icon.svg> <output folder> <size>...\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "render_icon: cannot read %s\n", argv[1]);
        return 1;
    }
    const QByteArray full = file.readAll();
    const QByteArray small = withoutElement(full, QStringLiteral("sum"));
    for (int i = 3; i < argc; ++i) {
        const int size = QByteArray(argv[i]).toInt();
        const QString path = QString::fromLocal8Bit(argv[2]) + QStringLiteral("/%1.png").arg(size);
        if (size <= 0 || !render(size < kSmallestWithSum ? small : full, size, path)) {
            std::fprintf(stderr, "render_icon: cannot render %s at %s into %s\n", argv[1], argv[i], qPrintable(path));
            return 1;
        }
    }
    return 0;
}
