#include "records/frm_result.h"

#include "common/look.h"
#include "common/random.h"
#include "drawing/paint.h"
#include "widgets/picture_widget.h"
#include "widgets/view_zoom.h"
#include "widgets/window_place.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <algorithm>

namespace pako {

namespace {

// The window's layout, in twips.
constexpr int kGridTop = 720;
constexpr int kButtonLeft = 1920, kButtonTop = 2280, kButtonWidth = 1695, kButtonHeight = 495;
constexpr int kSuLabelLeft = 2520, kSuLabelWidth = 2415;
constexpr int kSuValueLeft = 4920, kSuValueWidth = 735;
constexpr int kSuTop = 960, kSuPitch = 240, kSuHeight = 255;
constexpr int kSwatchWidth = 500, kSwatchHeight = 255;  // the scratch picture the swatches are cut from
constexpr int kTitleSize = 24;
constexpr int kTitleShadow = 60;

Qt::Alignment cellAlignment(int code)
{
    return (code == kAlignCentre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
}

// The swatch is the cell's only content: centre it in the cell, as a picture and not as an
// icon in front of a text.
class SwatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QVariant deco = index.data(Qt::DecorationRole);
        if (!deco.canConvert<QPixmap>()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QPixmap pm = deco.value<QPixmap>();
        const QSize room = option.rect.size() - QSize(4, 4);
        const QSize size = (pm.size() * windowZoom(option.widget)).boundedTo(room);
        QRect r(QPoint(0, 0), size);
        r.moveCenter(option.rect.center());
        painter->drawPixmap(r, pm);
    }
};

QLabel* whiteLabel(QWidget* parent, const QString& text, const QString& name)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(pal);
    label->hide();
    return label;
}

}  // namespace

frmResult::frmResult(ResultKind kind, const AppState& s, RandomSource& rnd, QWidget* raceWindow,
                     const ExtraButton& extra)
    : QDialog(raceWindow)
{
    setObjectName(QStringLiteral("frmResult"));
    setFont(gothicFont(9));
    setWindowTitle(kProductTitle);

    grdResult = new QTableWidget(this);
    grdResult->setObjectName(QStringLiteral("grdResult"));
    grdResult->setFont(gothicFont(9));
    grdResult->setGeometry(twipsRect(0, kGridTop, 6135, 1575));
    grdResult->verticalHeader()->hide();
    grdResult->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdResult->horizontalHeader()->setHighlightSections(false);
    grdResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdResult->setSelectionMode(QAbstractItemView::NoSelection);
    grdResult->setFocusPolicy(Qt::NoFocus);
    grdResult->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdResult->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdResult->setFrameShape(QFrame::Box);
    grdResult->setLineWidth(1);
    grdResult->setItemDelegate(new SwatchDelegate(grdResult));

    for (int i = 1; i <= 4; ++i) {
        lblSu[i] = whiteLabel(this, suCaption(i), QStringLiteral("lblSu%1").arg(i));
        lblSu[i]->setGeometry(twipsRect(kSuLabelLeft, kSuTop + (i - 1) * kSuPitch, kSuLabelWidth, kSuHeight));
        D_Su[i] = whiteLabel(this, QStringLiteral("0"), QStringLiteral("D_Su%1").arg(i));
        D_Su[i]->setGeometry(twipsRect(kSuValueLeft, kSuTop + (i - 1) * kSuPitch, kSuValueWidth, kSuHeight));
    }

    cmdResult = new QPushButton(QStringLiteral("ＯＫ"), this);
    cmdResult->setObjectName(QStringLiteral("cmdResult"));
    cmdResult->setGeometry(twipsRect(kButtonLeft, kButtonTop, kButtonWidth, kButtonHeight));
    cmdResult->setDefault(true);
    connect(cmdResult, &QPushButton::clicked, this, &QDialog::accept);

    if (extra.open) {
        cmdProgress = new QPushButton(extra.caption, this);
        cmdProgress->setObjectName(QStringLiteral("cmdProgress"));
        cmdProgress->setAutoDefault(false);
        connect(cmdProgress, &QPushButton::clicked, this, extra.open);
    }

    m_view = buildResultView(kind, s);
    // Every view paints a fresh background, whatever it shows.
    m_scheme = Pick(rnd, 6);
    showView();
    // laid out at 1x above, then at the race window's zoom (that of its full screen too)
    applyZoom(this, windowZoom(raceWindow));
    drawBackground();
    placeWindow(raceWindow);
    cmdResult->setFocus();
}

void frmResult::showView()
{
    if (!m_view.caption.isEmpty())
        setWindowTitle(m_view.caption);

    int clientWidth = twips(m_view.windowWidthTwips);
    int clientHeight = twips(m_view.windowHeightTwips);

    for (int i = 1; i <= 4; ++i) {
        D_Su[i]->setText(m_view.suText[i]);
        // A caption a little wider than its box grows to the left, towards the free space,
        // so that it never runs under its value.
        const int need = lblSu[i]->fontMetrics().horizontalAdvance(lblSu[i]->text()) + 6;
        QRect r = lblSu[i]->geometry();
        if (need > r.width())
            r.setLeft(r.right() + 1 - need);
        lblSu[i]->setGeometry(r);
        lblSu[i]->setVisible(m_view.suVisible[i]);
        D_Su[i]->setVisible(m_view.suVisible[i]);
    }

    grdResult->setVisible(m_view.showGrid);
    if (m_view.showGrid)
        fillGrid();

    int gridBottom = 0;
    if (m_view.showGrid) {
        clientWidth = std::max(clientWidth, grdResult->width());
        gridBottom = grdResult->geometry().bottom() + 1;
    }
    const int buttonHeight = cmdResult->height();
    int buttonTop = cmdResult->y();
    if (m_view.kind == ResultViewKind::High) {
        grdResult->move((clientWidth - grdResult->width()) / 2, grdResult->y());
        buttonTop = gridBottom + (clientHeight - gridBottom - buttonHeight) / 2;
    }
    // A grid grown to fit its rows still leaves the button below it.
    buttonTop = std::max(buttonTop, gridBottom + twips(120));
    clientHeight = std::max(clientHeight, buttonTop + buttonHeight + twips(90));
    cmdResult->move((clientWidth - cmdResult->width()) / 2, buttonTop);
    if (cmdProgress != nullptr) {
        // Beside "ＯＫ", towards the right edge, on the same line below the grid.
        const int width = std::max(cmdProgress->sizeHint().width(), twips(1395));
        const int left = std::max(cmdResult->geometry().right() + twips(120), clientWidth - width - twips(120));
        cmdProgress->setGeometry(left, buttonTop, width, buttonHeight);
        clientWidth = std::max(clientWidth, left + width + twips(120));
        cmdProgress->show();
    }
    setFixedSize(clientWidth, clientHeight);
    drawBackground();
}

// The gradient and the heading at the screen's resolution, for the window's zoom.
void frmResult::drawBackground()
{
    const qreal dpr = devicePixelRatioF();
    m_back = QImage(devicePixelSize(*this), QImage::Format_RGB32);
    DrawBack(m_back, m_scheme, BackKind::Plain);
    if (m_view.kind != ResultViewKind::None)
        Print_Title(m_view.heading, windowZoom(this) * dpr);
}

void frmResult::fillGrid()
{
    const int columns = static_cast<int>(m_view.columns.size());
    const int rows = static_cast<int>(m_view.rows.size());
    grdResult->clear();
    grdResult->setColumnCount(columns);
    grdResult->setRowCount(rows);

    // Columns keep their laid-out widths unless a text of theirs needs more on this face.
    const QFontMetrics fm = grdResult->fontMetrics();
    const int padding = 2 * grdResult->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grdResult) + 6;
    int contentWidth = 0;
    for (int c = 0; c < columns; ++c) {
        const ResultColumn& col = m_view.columns[static_cast<size_t>(c)];
        auto* head = new QTableWidgetItem(col.heading);
        head->setTextAlignment(Qt::AlignCenter);
        grdResult->setHorizontalHeaderItem(c, head);
        int width = std::max(twips(col.widthTwips), fm.horizontalAdvance(col.heading) + padding);
        for (const auto& row : m_view.rows) {
            if (c < static_cast<int>(row.size()))
                width = std::max(width, fm.horizontalAdvance(row[static_cast<size_t>(c)].text) + padding);
        }
        grdResult->setColumnWidth(c, width);
        contentWidth += width;
    }

    // The rows keep their laid-out pitch unless the face needs more; then the grid grows.
    const int layoutPitch = twips(m_view.gridHeightTwips) / (rows + 1);
    const int pitch = std::max(layoutPitch, fm.height() + 3);
    grdResult->horizontalHeader()->setFixedHeight(pitch);
    grdResult->verticalHeader()->setMinimumSectionSize(1);
    grdResult->verticalHeader()->setDefaultSectionSize(pitch);
    grdResult->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    const QSize swatchSize(twips(kSwatchWidth), twips(kSwatchHeight));
    for (int r = 0; r < rows; ++r) {
        const auto& row = m_view.rows[static_cast<size_t>(r)];
        for (int c = 0; c < columns && c < static_cast<int>(row.size()); ++c) {
            const ResultCell& cell = row[static_cast<size_t>(c)];
            auto* item = new QTableWidgetItem(cell.text);
            item->setTextAlignment(cellAlignment(m_view.columns[static_cast<size_t>(c)].align));
            if (cell.swatchColor >= 0) {
                QPixmap swatch(swatchSize);
                swatch.fill(paletteColor(cell.swatchColor));
                item->setData(Qt::DecorationRole, swatch);
            }
            grdResult->setItem(r, c, item);
        }
    }

    const int frame = 2 * grdResult->frameWidth();
    const int width = std::max(twips(m_view.gridWidthTwips), contentWidth + frame);
    const int height = std::max(twips(m_view.gridHeightTwips), (rows + 1) * pitch + frame);
    grdResult->setGeometry(0, twips(kGridTop), width, height);
}

void frmResult::Print_Title(const QString& heading, double scale)
{
    QPainter p(&m_back);
    p.scale(scale, scale);  // the heading is laid out in the window's 1x pixels
    const int clientWidth = qRound(m_back.width() / scale);
    // The heading is 24 points; on a face wider than the one it was laid out for, it steps
    // down until it fits between the window's edges with its shadow.
    int size = kTitleSize;
    int w = textExtent(heading, gothicFont(size, true)).width();
    while (size > 12 && w + twips(kTitleShadow) + 8 > clientWidth) {
        --size;
        w = textExtent(heading, gothicFont(size, true)).width();
    }
    const int x = (clientWidth - w) / 2;
    const int shadow = twips(kTitleShadow);
    Print_In_Box(p, heading, true, false, paletteColor(0), size, x + shadow, shadow, 0, 0, HAlign::Left, VAlign::Top);
    Print_In_Box(p, heading, true, false, paletteColor(15), size, x, 0, 0, 0, HAlign::Left, VAlign::Top);
}

void frmResult::placeWindow(QWidget* raceWindow)
{
    // Centred across, a little below the race window's top edge so that its race stays in view.
    const QPoint centred = centredPosition(this, raceWindow);
    move(centred.x(), raceWindow != nullptr ? raceWindow->y() + qRound(twips(600) * windowZoom(this)) : centred.y());
}

void frmResult::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_back.size() != devicePixelSize(*this))
        drawBackground();
    drawDevicePixels(p, *this, m_back);
}

}  // namespace pako
