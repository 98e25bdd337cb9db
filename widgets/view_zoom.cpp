/*
 * Applies one zoom step to the game's windows and tracks which step is in use. ViewZoom keeps
 * three numbers: the player's choice, which is saved in the settings store; the step that fits the
 * screen; and the step in use, which is derived from the other two. It emits changed() whenever
 * the step in use moves, and the menu from addMenu() rebuilds its step list on that signal.
 * applyZoom() first records each control's 1x geometry, fixed size, font and table metrics as
 * dynamic properties, once per control, then recomputes every value from those records, so
 * repeated zooms never build on rounded results.
 */
#include "widgets/view_zoom.h"

#include "common/look.h"
#include "common/zoom.h"
#include "widgets/picture_widget.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QTableView>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace pako {

namespace {

constexpr double kApplicationPointSize = 9;

const char* const kZoomProperty = "pakoZoom";
// Set on a control's first visit, so its base values are never overwritten by already zoomed ones
// on later calls.
const char* const kSeen = "pakoZoomSeen";
const char* const kBaseGeometry = "pakoBaseGeometry";
const char* const kBaseFixedSize = "pakoBaseFixedSize";
const char* const kBaseFont = "pakoBaseFont";
const char* const kBaseColumns = "pakoBaseColumns";
const char* const kBaseRowPitch = "pakoBaseRowPitch";
const char* const kBaseHeaderHeight = "pakoBaseHeaderHeight";

// Rounds halves upward, e.g. 7 at 1.5 is 10.5 + 0.5 = 11.
int scaled(int v, double zoom) { return static_cast<int>(std::floor(v * zoom + 0.5)); }

// Controls the game places itself, on a plain surface without a layout: the insides of list
// boxes, tab panels, tables and menus are placed by their owners.
bool placedByHand(const QWidget* w, const QWidget* window)
{
    const QWidget* parent = w->parentWidget();
    if (parent == nullptr || w == window)
        return false;
    // A control that sits in its parent's layout gets its place from that layout, so it is left
    // alone.
    if (parent->layout() != nullptr && parent->layout()->indexOf(const_cast<QWidget*>(w)) >= 0)
        return false;
    if (parent == window)
        return true;
    const QMetaObject* m = parent->metaObject();
    // Comparing meta-objects matches only these exact classes, so subclasses such as scroll areas
    // and list views, whose insides are placed by their owners, fall through.
    if (m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject || m == &QGroupBox::staticMetaObject)
        return true;
    return qobject_cast<const PictureWidget*>(parent) != nullptr;
}

// Counts as fixed only when minimum equals maximum and both sides are positive, and no
// SetFixedSize layout sets the size itself.
bool hasFixedSize(const QWidget* w)
{
    const QSize min = w->minimumSize();
    return min == w->maximumSize() && !min.isEmpty()
        && (w->layout() == nullptr || w->layout()->sizeConstraint() != QLayout::SetFixedSize);
}

void noteBase(QWidget* w, const QWidget* window)
{
    if (w->property(kSeen).isValid())
        return;
    w->setProperty(kSeen, true);
    if (placedByHand(w, window))
        w->setProperty(kBaseGeometry, w->geometry());
    if (hasFixedSize(w))
        w->setProperty(kBaseFixedSize, w->minimumSize());
    // Only a font set on the control itself is recorded; inherited fonts follow their zoomed
    // parent.
    if (w->testAttribute(Qt::WA_SetFont))
        w->setProperty(kBaseFont, w->font());
    if (auto* table = qobject_cast<QTableView*>(w)) {
        QList<QVariant> columns;
        for (int c = 0; c < table->horizontalHeader()->count(); ++c)
            columns << table->columnWidth(c);
        table->setProperty(kBaseColumns, columns);
        table->setProperty(kBaseRowPitch, table->verticalHeader()->defaultSectionSize());
        table->setProperty(kBaseHeaderHeight, table->horizontalHeader()->height());
    }
}

// A point size is scaled as a fraction, a pixel size is rounded and kept at least 1, and a font
// with neither is returned as is.
QFont zoomedFont(const QFont& base, double zoom)
{
    QFont f = base;
    if (base.pointSizeF() > 0)
        f.setPointSizeF(base.pointSizeF() * zoom);
    else if (base.pixelSize() > 0)
        f.setPixelSize(std::max(1, scaled(base.pixelSize(), zoom)));
    return f;
}

// Touches only what noteBase recorded; a control with no recorded values keeps its own geometry.
void zoomWidget(QWidget* w, double zoom)
{
    const QVariant font = w->property(kBaseFont);
    if (font.isValid())
        w->setFont(zoomedFont(font.value<QFont>(), zoom));
    const QVariant fixed = w->property(kBaseFixedSize);
    if (fixed.isValid()) {
        const QSize s = fixed.toSize();
        w->setFixedSize(scaled(s.width(), zoom), scaled(s.height(), zoom));
    }
    const QVariant geometry = w->property(kBaseGeometry);
    if (geometry.isValid())
        w->setGeometry(zoomedRect(geometry.toRect(), zoom));
    if (auto* table = qobject_cast<QTableView*>(w)) {
        const QList<QVariant> columns = table->property(kBaseColumns).toList();
        for (int c = 0; c < columns.size(); ++c)
            table->setColumnWidth(c, scaled(columns[c].toInt(), zoom));
        const int pitch = scaled(table->property(kBaseRowPitch).toInt(), zoom);
        // Lowering the minimum section size keeps a small zoomed row pitch from being raised to
        // the header's default minimum.
        table->verticalHeader()->setMinimumSectionSize(1);
        table->verticalHeader()->setDefaultSectionSize(pitch);
        // The header height is rescaled only when it was fixed; otherwise the header sizes itself
        // to its zoomed font.
        if (table->horizontalHeader()->minimumHeight() == table->horizontalHeader()->maximumHeight())
            table->horizontalHeader()->setFixedHeight(scaled(table->property(kBaseHeaderHeight).toInt(), zoom));
    }
}

}  // namespace

ViewZoom::ViewZoom(QSettings& store, QObject* parent) : QObject(parent), m_store(store)
{
    m_choice = readZoomChoice(m_store);
    fitScreen(QGuiApplication::primaryScreen());
}

void ViewZoom::fitArea(const QSize& available)
{
    m_fit = fittingRaceZoom(available);
    update();
}

void ViewZoom::fitScreen(const QScreen* screen)
{
    if (screen != nullptr)
        fitArea(screen->availableGeometry().size());
    else
        update();
}

void ViewZoom::setChoice(int choice)
{
    m_choice = std::clamp(choice, 0, kMaxZoom);
    writeZoomChoice(m_store, m_choice);
    update();
}

// The next step, capped at the largest step the menu offers; at the top (fit 3, zoom 3) this gives
// min(4, 3) = 3 and stores 3 as an explicit choice.
void ViewZoom::zoomIn() { setChoice(std::min(m_zoom + 1, std::max(m_fit, m_zoom))); }

// Never goes below step 1, so zooming out never returns to the fit choice 0.
void ViewZoom::zoomOut() { setChoice(std::max(1, m_zoom - 1)); }

void ViewZoom::fit() { setChoice(0); }

// A step picked on a larger screen stays picked, but never makes a window larger than this
// screen takes.
void ViewZoom::update()
{
    // Example: a stored choice of 3 on a screen that fits 2 gives step 2, while m_choice stays 3
    // for a larger screen later. changed() is emitted only when the step actually moves.
    const int zoom = std::min(zoomForChoice(m_choice, m_fit), std::max(1, m_fit));
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    emit changed(m_zoom);
}

QMenu* ViewZoom::addMenu(QMenuBar* bar)
{
    QMenu* menu = bar->addMenu(QStringLiteral("おおきさ(&Z)"));
    menu->setObjectName(QStringLiteral("zoomMenu"));
    QAction* smaller = menu->addAction(QStringLiteral("ちいさく"), this, &ViewZoom::zoomOut);
    smaller->setObjectName(QStringLiteral("zoomOut"));
    smaller->setShortcuts({QKeySequence::ZoomOut, QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    QAction* larger = menu->addAction(QStringLiteral("おおきく"), this, &ViewZoom::zoomIn);
    larger->setObjectName(QStringLiteral("zoomIn"));
    // Ctrl+plus is Ctrl+Shift+= on many keyboards, and Ctrl+= is what the key shows
    larger->setShortcuts(
        {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    QAction* fitting = menu->addAction(QStringLiteral("がめんに あわせる"), this, &ViewZoom::fit);
    fitting->setObjectName(QStringLiteral("zoomFit"));
    fitting->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    // These shortcuts work anywhere in the window that holds the menu bar.
    for (QAction* a : {smaller, larger, fitting})
        a->setShortcutContext(Qt::WindowShortcut);
    menu->addSeparator();
    // The steps by name, those the screen takes; the one in use is ticked.
    auto* steps = new QActionGroup(menu);
    // Deletes the old step actions and adds one per step up to max(m_fit, m_zoom). It runs on
    // changed() and again before the menu shows, so a new fitting step appears even when the step
    // in use stays the same.
    auto refill = [this, menu, steps] {
        for (QAction* a : steps->actions()) {
            menu->removeAction(a);
            delete a;
        }
        for (int z = 1; z <= std::max(m_fit, m_zoom); ++z) {
            QAction* a = menu->addAction(z == 1 ? QStringLiteral("ふつう (1ばい)") : QStringLiteral("%1ばい").arg(z));
            a->setObjectName(QStringLiteral("zoom%1").arg(z));
            a->setCheckable(true);
            a->setChecked(z == m_zoom);
            steps->addAction(a);
            // Picking a step stores it as an explicit choice, even when it equals the fitting
            // step.
            connect(a, &QAction::triggered, this, [this, z] { setChoice(z); });
        }
    };
    refill();
    connect(this, &ViewZoom::changed, menu, refill);
    connect(menu, &QMenu::aboutToShow, menu, refill);
    return menu;
}

QRect zoomedRect(const QRect& base, double zoom)
{
    const int left = scaled(base.x(), zoom);
    const int top = scaled(base.y(), zoom);
    return QRect(left, top, scaled(base.x() + base.width(), zoom) - left, scaled(base.y() + base.height(), zoom) - top);
}

void applyZoom(QWidget* window, double zoom)
{
    // !(zoom > 0) also turns away NaN.
    if (window == nullptr || !(zoom > 0))
        return;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    // Children that are windows of their own, such as dialogs or the help window, are skipped.
    // Every control is recorded before any is changed.
    for (QWidget* w : widgets)
        if (w->window() == window)
            noteBase(w, window);
    // fonts and sizes first, then the places: a control's place never depends on its font
    for (QWidget* w : widgets)
        if (w->window() == window)
            zoomWidget(w, zoom);
    window->setProperty(kZoomProperty, zoom);
}

double windowZoom(const QWidget* widget)
{
    if (widget == nullptr)
        return 1.0;
    // Going through window() lets any control report its window's zoom.
    const QVariant z = widget->window()->property(kZoomProperty);
    return z.isValid() ? z.toDouble() : 1.0;
}

void setApplicationZoomFont(double zoom) { QApplication::setFont(gothicFont(kApplicationPointSize * zoom)); }

}  // namespace pako
