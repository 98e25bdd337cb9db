#include "widgets/frm_about.h"

#include "assets/assets.h"
#include "common/look.h"
#include "common/random.h"
#include "common/version.h"
#include "drawing/paint.h"
#include "widgets/picture_widget.h"
#include "widgets/view_zoom.h"
#include "widgets/window_place.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace pako {

namespace {

// A row of the panel. Geometry is the window's own (twips); a text wider than its box in
// the fallback face keeps its left edge and grows, rather than losing its last characters.
QLabel* addRow(QWidget* panel, const char* name, const QString& text, const QFont& font, const QColor& color, int left,
               int top, int width, int height)
{
    auto* label = new QLabel(text, panel);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    QRect box = twipsRect(left, top, width, height);
    const QSize need = label->sizeHint();
    box.setWidth(std::max(box.width(), need.width()));
    box.setHeight(std::max(box.height(), need.height()));
    label->setGeometry(box);
    return label;
}

QFont serifFont(double pointSize, bool bold)
{
    QFont f;
    f.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("DejaVu Serif"),
                   QStringLiteral("Liberation Serif"), QStringLiteral("Noto Serif CJK JP")});
    f.setStyleHint(QFont::Serif);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

}  // namespace

frmAbout::frmAbout(RandomSource& rnd, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("バージョン情報"));
    setFixedSize(twips(6195), twips(3465));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    // Each opening draws its frame colour anew, from the six bright schemes only.
    m_scheme = Pick(rnd, 6);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Picture1"));
    panel->setGeometry(twipsRect(360, 240, 5535, 2415));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, paletteColor(15));
    panel->setPalette(white);

    auto* icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("Image1"));
    icon->setPixmap(QPixmap::fromImage(programIconImage()));
    icon->setScaledContents(true);
    icon->setGeometry(twipsRect(105, 105, 1125, 1020));

    const QColor black = paletteColor(0);
    addRow(panel, "Label2_0", QStringLiteral("幼児・小学校低学年用計算ゲームソフト"), gothicFont(11.25, true), black,
           1200, 120, 4035, 225);
    addRow(panel, "Label1", QStringLiteral("ピコ リン！"), gothicFont(20.25), paletteColor(12), 1560, 480, 2220, 405);
    addRow(panel, "Label2_1", QStringLiteral("Version 1.00"), gothicFont(11.25, true), paletteColor(9), 3840, 960, 1410,
           225);
    addRow(panel, "Label2_2", QStringLiteral("Date:"), gothicFont(11.25, true), black, 240, 1200, 585, 225);
    addRow(panel, "Label2_6", QStringLiteral("October/17/1998"), serifFont(12, true), paletteColor(2), 1995, 1200, 1650,
           285);
    // The version of this build, as --version prints it, on a line of its own below the rows
    // above; the two credit rows close up beneath it to stay on the panel.
    addRow(panel, "BuildVersion", QStringLiteral("バージョン：") + programVersionText(), gothicFont(9.75, true), black,
           240, 1530, 5000, 225);
    addRow(panel, "Credit1", QStringLiteral("つくったひと：ピコリン！ せいさくチーム"), gothicFont(9.75, true), black,
           240, 1800, 5000, 225);
    addRow(panel, "Credit2", QStringLiteral("れんらくさき：ヘルプの「操作説明」を ごらんください"),
           gothicFont(9.75, true), black, 240, 2070, 5000, 225);

    auto* ok = new QPushButton(QStringLiteral("ＯＫ"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setFont(gothicFont(9));
    ok->setGeometry(twipsRect(2520, 3000, 1455, 375));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // laid out at 1x above, then at the zoom of the window it belongs to
    applyZoom(this, windowZoom(parent));
    drawBackground();
    centreOnScreen(this, parent);
}

// The gradient and the line across it at the screen's resolution, for the window's zoom.
void frmAbout::drawBackground()
{
    const qreal dpr = devicePixelRatioF();
    m_back = QImage(devicePixelSize(*this), QImage::Format_RGB32);
    DrawBack(m_back, m_scheme, BackKind::Plain);
    QPainter p(&m_back);
    p.scale(windowZoom(this) * dpr, windowZoom(this) * dpr);
    p.setPen(QPen(paletteColor(0), 1));
    p.drawLine(0, twips(2880), twips(6840), twips(2880));  // Line1 runs past the right edge
}

void frmAbout::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_back.size() != devicePixelSize(*this))
        drawBackground();
    drawDevicePixels(p, *this, m_back);
}

}  // namespace pako
