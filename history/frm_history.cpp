/*
 * Shows one player's progress over a chosen period: problems tried and right per step, the share
 * right for each kind, the median seconds per problem and the most missed sums, or an empty page
 * when there is nothing to show. The constructor builds a stacked widget with an empty-state label
 * and a grid of three chart views plus a table, then loads the last 30 days through setPeriod.
 * setPeriod reads only that period's races from the store and folds them through buildProgress
 * into m_view. showView then shows either the empty page or rebuilds every chart and the table
 * from m_view. Each chart is created anew and swapped in with replaceChart. Export writes all of
 * the player's races to a CSV file chosen through m_askFile.
 */
#include "history/frm_history.h"

#include "common/look.h"
#include "common/state.h"
#include "history/history_csv.h"
#include "history/history_messages.h"
#include "history/history_store.h"
#include "widgets/view_zoom.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace pako {

namespace {

// Declared here so the fill methods can call it before its definition in the second anonymous
// block.
QCategoryAxis* stepAxis(const ProgressView& v, const std::function<QString(size_t)>& label, double zoom);

// At most this many date labels under a chart: more would run into each other.
constexpr size_t kMostLabels = 6;

// Fonts and sizes grow with the game's zoom.
QFont zoomedFont(double zoom, double points, bool bold = false) { return gothicFont(points * zoom, bold); }
// Rounds half up for non-negative sizes: at zoom 1.5, 7 px becomes 10.5 + 0.5 = 11.
int zoomed(double zoom, int pixels) { return static_cast<int>(pixels * zoom + 0.5); }

// The minimum size is 360 x 220 at 1x and grows with the zoom; the object name lets the view be
// found by name.
QChartView* chartView(QWidget* parent, const QString& name, double zoom)
{
    auto* view = new QChartView(parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(zoomed(zoom, 360), zoomed(zoom, 220));
    return view;
}

// Animation is off, so a chart rebuilt on every period change appears at once.
QChart* newChart(const QString& title, double zoom)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setTitleFont(zoomedFont(zoom, 11, true));
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setFont(zoomedFont(zoom, 8));
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

// The view takes the new chart; the old one is its to let go, and ours to delete.
void replaceChart(QChartView* view, QChart* chart)
{
    QChart* old = view->chart();
    view->setChart(chart);
    // On the first call, this is the chart the view was created with.
    delete old;
}

// The axis runs from 0 to top, and applyNiceNumbers may raise the top to a round value.
QValueAxis* valueAxis(const QString& title, double top, double zoom)
{
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setTitleFont(zoomedFont(zoom, 8));
    axis->setLabelsFont(zoomedFont(zoom, 8));
    axis->setRange(0, top);
    axis->setTickCount(6);
    axis->applyNiceNumbers();  // 0, 5, 10, ... rather than 0, 6, 12, 18, 25
    // Below 5 the ticks fall between whole numbers: a range of 0 to 1 gives 0, 0.2 … 1.0, which %d
    // would print as 0 0 0 0 0 1.
    axis->setLabelFormat(axis->max() < 5 ? QStringLiteral("%.1f") : QStringLiteral("%d"));
    return axis;
}

// Plain text, so a player name containing < or & shows exactly as typed.
QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

// The zoom is read from the parent window, or is 1 when there is none, and it scales every font
// and size below.
frmHistory::frmHistory(HistoryStore& store, const QString& player, Prompter& prompter, QWidget* parent,
                       const QDate& today)
    : QDialog(parent), m_store(store), m_player(player), m_prompter(prompter), m_today(today),
      m_zoom(parent != nullptr ? windowZoom(parent) : 1.0)
{
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(windowCaption(kProgressName));
    setFont(zoomedFont(m_zoom, 9));
    // The save prompt is held as a callable; exportCsv treats an empty result as a cancel.
    m_askFile = [](QWidget* p, const QString& suggested) {
        return QFileDialog::getSaveFileName(p, kExportCaption, suggested, QStringLiteral("CSV (*.csv)"));
    };

    auto* heading = plainLabel(m_player + QStringLiteral(" の ") + kProgressName, this);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setFont(zoomedFont(m_zoom, 14, true));
    m_period = new QComboBox(this);
    m_period->setObjectName(QStringLiteral("period"));
    m_period->addItems({QStringLiteral("さいきん 7にち"), QStringLiteral("さいきん 30にち"), QStringLiteral("ぜんぶ")});
    m_export = new QPushButton(kExportCaption, this);
    m_export->setObjectName(QStringLiteral("cmdExport"));
    auto* close = new QPushButton(QStringLiteral("とじる"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_export, &QPushButton::clicked, this, &frmHistory::exportCsv);

    auto* top = new QHBoxLayout;
    top->addWidget(heading);
    top->addStretch(1);
    top->addWidget(plainLabel(QStringLiteral("きかん："), this));
    top->addWidget(m_period);
    top->addSpacing(zoomed(m_zoom, 12));
    top->addWidget(m_export);
    top->addWidget(close);

    // Page 0 is the empty-state label and page 1 the charts; showView switches between them by
    // these indices, so the order of addWidget matters.
    m_pages = new QStackedWidget(this);
    m_empty = plainLabel(QString(), m_pages);
    m_empty->setObjectName(QStringLiteral("emptyState"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFont(zoomedFont(m_zoom, 16, true));
    m_pages->addWidget(m_empty);

    auto* charts = new QWidget(m_pages);
    auto* grid = new QGridLayout(charts);
    grid->setContentsMargins(0, 0, 0, 0);
    m_sums = chartView(charts, QStringLiteral("chartSums"), m_zoom);
    m_share = chartView(charts, QStringLiteral("chartShare"), m_zoom);
    m_seconds = chartView(charts, QStringLiteral("chartSeconds"), m_zoom);
    auto* missedBox = new QWidget(charts);
    auto* missedLayout = new QVBoxLayout(missedBox);
    missedLayout->setContentsMargins(zoomed(m_zoom, 6), zoomed(m_zoom, 6), zoomed(m_zoom, 6), zoomed(m_zoom, 6));
    auto* missedTitle = plainLabel(QStringLiteral("よく まちがえる もんだい"), missedBox);
    missedTitle->setFont(zoomedFont(m_zoom, 11, true));
    missedTitle->setAlignment(Qt::AlignHCenter);
    m_missed = new QTableWidget(missedBox);
    m_missed->setObjectName(QStringLiteral("tableMissed"));
    m_missed->setColumnCount(4);
    m_missed->setHorizontalHeaderLabels({QStringLiteral("もんだい"), QStringLiteral("こたえ"),
                                         QStringLiteral("まちがい／かず"), QStringLiteral("よく かいた こたえ")});
    m_missed->verticalHeader()->hide();
    m_missed->horizontalHeader()->setStretchLastSection(true);
    m_missed->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_missed->setSelectionMode(QAbstractItemView::NoSelection);
    m_missed->setFocusPolicy(Qt::NoFocus);
    missedLayout->addWidget(missedTitle);
    missedLayout->addWidget(m_missed);
    grid->addWidget(m_sums, 0, 0);
    grid->addWidget(m_share, 0, 1);
    grid->addWidget(m_seconds, 1, 0);
    grid->addWidget(missedBox, 1, 1);
    m_pages->addWidget(charts);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_pages, 1);

    // Checked once: for a player with no races, setPeriod never reads the store and export stays
    // disabled.
    m_hasRaces = m_store.hasPlayer(m_player);
    m_export->setEnabled(m_hasRaces);
    // Set before the signal is connected, so this does not load anything; the explicit setPeriod
    // call below does the one load. Combo indices and ProgressPeriod values are cast to each
    // other, so the order of the items must follow the enum.
    m_period->setCurrentIndex(1);
    connect(m_period, &QComboBox::currentIndexChanged, this,
            [this](int index) { setPeriod(static_cast<ProgressPeriod>(index)); });
    setPeriod(ProgressPeriod::Month);
    resize(zoomed(m_zoom, 980), zoomed(m_zoom, 660));
}

void frmHistory::setPeriod(ProgressPeriod period)
{
    // Keeps the combo in step when setPeriod is called directly.
    if (m_period->currentIndex() != static_cast<int>(period))
        m_period->setCurrentIndex(static_cast<int>(period));  // comes back here through the signal
    // Only the period's races are read: a year of daily play is 73,000 sums, and the window
    // opens on the last 30 days.
    const QDate first = periodStart(period, m_today);
    // When the period has no start, first is invalid and a null QDateTime is passed. Otherwise the
    // bound is midnight, so the whole first day counts.
    const std::vector<HistoryRace> races = m_hasRaces
        ? m_store.races(m_player, first.isValid() ? QDateTime(first, QTime(0, 0)) : QDateTime())
        : std::vector<HistoryRace>{};
    m_view = buildProgress(races, period, m_today);
    showView();
}

void frmHistory::showView()
{
    // Two different messages: one for a player who has never raced, and one for a period with no
    // races that points the player to the "all" choice.
    if (m_view.races == 0) {
        m_empty->setText(!m_hasRaces ? kProgressEmptyText + u'\n' + kProgressEmptyHint
                                     : QStringLiteral("この きかんには レースが ありません\n"
                                                      "「ぜんぶ」を えらぶと まえの レースが みえます"));
        m_pages->setCurrentIndex(0);
        return;
    }
    fillSums();
    fillShare();
    fillSeconds();
    fillMissed();
    m_pages->setCurrentIndex(1);
}

// The year is shown only for steps longer than a day that fall in another year than today: a
// weekly step from last year reads yy/M/d, while daily steps are always M/d.
QString frmHistory::stepLabel(size_t i) const
{
    const QDate d = m_view.days[i];
    return m_view.stepDays > 1 && d.year() != m_today.year() ? d.toString(QStringLiteral("yy/M/d"))
                                                             : d.toString(QStringLiteral("M/d"));
}

// The title names the step length, for example 7にちごとに… when stepDays is 7. Both bar sets take one
// value per day index, so sums and right are read at the same positions as days.
void frmHistory::fillSums()
{
    QChart* chart = newChart(m_view.stepDays == 1 ? QStringLiteral("1にちに といた もんだい")
                                                  : QStringLiteral("%1にちごとに といた もんだい").arg(m_view.stepDays),
                             m_zoom);
    auto* tried = new QBarSet(QStringLiteral("といた かず"));
    auto* right = new QBarSet(QStringLiteral("せいかい"));
    for (size_t i = 0; i < m_view.days.size(); ++i) {
        *tried << m_view.sums[i];
        *right << m_view.right[i];
    }
    auto* series = new QBarSeries;
    series->append(tried);
    series->append(right);
    chart->addSeries(series);
    // The bars stand on the same date axis as the lines below, labelled every few days.
    QCategoryAxis* x = stepAxis(
        m_view, [this](size_t i) { return stepLabel(i); }, m_zoom);
    // The value is at least 1, so a period with all sums at zero still gets an axis from 0 to 1.
    const int most = std::max(1, *std::max_element(m_view.sums.begin(), m_view.sums.end()));
    QValueAxis* y = valueAxis(QStringLiteral("もんだい"), most, m_zoom);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    chart->legend()->setAlignment(Qt::AlignBottom);
    replaceChart(m_sums, chart);
}

namespace {

// A date axis over the steps: a label on every step, or on every few when there are many.
QCategoryAxis* stepAxis(const ProgressView& v, const std::function<QString(size_t)>& label, double zoom)
{
    auto* x = new QCategoryAxis;
    // Labels sit on the step's value rather than between category bounds, so each date stands
    // under its own bar group or point.
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    x->setLabelsFont(zoomedFont(zoom, 7));
    const size_t n = v.days.size();
    // This is ceil(n / 6): with 30 steps every is (30 + 5) / 6 = 5, giving labels at 0, 5 … 25;
    // with 7 steps every is 2, giving 0, 2, 4, 6.
    const size_t every = std::max<size_t>(1, (n + kMostLabels - 1) / kMostLabels);
    for (size_t i = 0; i < n; i += every)
        x->append(label(i), static_cast<qreal>(i));
    // Half a step of margin on each side centres every step in its own slot, in the same way as
    // the bars.
    x->setRange(-0.5, static_cast<qreal>(n) - 0.5);
    return x;
}

}  // namespace

void frmHistory::fillShare()
{
    QChart* chart = newChart(QStringLiteral("せいかいの わりあい（しゅるいごと）"), m_zoom);
    QCategoryAxis* x = stepAxis(
        m_view, [this](size_t i) { return stepLabel(i); }, m_zoom);
    QValueAxis* y = valueAxis(QStringLiteral("せいかい（%）"), 100, m_zoom);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // One line per kind; shares are fractions and are plotted as percentages.
    for (const KindShare& k : m_view.kinds) {
        auto* line = new QLineSeries;
        line->setName(kindLabel(k.kind));
        line->setPointsVisible(true);
        for (size_t i = 0; i < k.share.size(); ++i)
            if (k.share[i] >= 0)
                line->append(static_cast<qreal>(i), k.share[i] * 100);
        chart->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
    }
    chart->legend()->setAlignment(Qt::AlignBottom);
    replaceChart(m_share, chart);
}

void frmHistory::fillSeconds()
{
    QChart* chart = newChart(QStringLiteral("1もんに かかった じかん（まんなかの びょう）"), m_zoom);
    QCategoryAxis* x = stepAxis(
        m_view, [this](size_t i) { return stepLabel(i); }, m_zoom);
    // Starting at 1 keeps the top at least 1.2 when every median is small or missing.
    double most = 1;
    auto* line = new QLineSeries;
    line->setName(QStringLiteral("びょう"));
    line->setPointsVisible(true);
    for (size_t i = 0; i < m_view.medianSeconds.size(); ++i) {
        // Negative medians mark steps without timed answers and are skipped.
        if (m_view.medianSeconds[i] < 0)
            continue;
        line->append(static_cast<qreal>(i), m_view.medianSeconds[i]);
        most = std::max(most, m_view.medianSeconds[i]);
    }
    // The headroom leaves space above the highest point: a largest median of 8 s gives a top of
    // 9.6 before nice numbers round it.
    QValueAxis* y = valueAxis(QStringLiteral("びょう"), most * 1.2, m_zoom);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    chart->addSeries(line);
    line->attachAxis(x);
    line->attachAxis(y);
    chart->legend()->hide();
    replaceChart(m_seconds, chart);
}

void frmHistory::fillMissed()
{
    // clearContents keeps the row count and the spans, so each branch below sets its own rows.
    m_missed->clearContents();
    if (m_view.missed.empty()) {
        m_missed->setRowCount(1);
        auto* none = new QTableWidgetItem(QStringLiteral("まちがえた もんだいは ありません"));
        m_missed->setItem(0, 0, none);
        // The single message row spans all 4 columns.
        m_missed->setSpan(0, 0, 1, 4);
        return;
    }
    // Removes the span that an earlier empty period may have left on row 0.
    m_missed->clearSpans();
    m_missed->setRowCount(static_cast<int>(m_view.missed.size()));
    for (size_t r = 0; r < m_view.missed.size(); ++r) {
        const MissedSum& m = m_view.missed[r];
        // The four cells are the sum, its right answer, misses out of tries (such as 3／5), and the
        // answers typed, joined with 、.
        const QStringList cells{m.text, QString::number(m.rightAnswer),
                                QStringLiteral("%1／%2").arg(m.misses).arg(m.tries),
                                m.typed.join(QStringLiteral("、"))};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // The last column stretches and holds a list, so it is left-aligned; the others are
            // centred.
            item->setTextAlignment(c == 3 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            m_missed->setItem(static_cast<int>(r), c, item);
        }
    }
    m_missed->resizeColumnsToContents();
}

void frmHistory::exportCsv()
{
    // The suggestion is player_<progress name>.csv in the home directory.
    const QString suggested =
        QDir::home().filePath(m_player + QStringLiteral("_") + kProgressName + QStringLiteral(".csv"));
    // An empty name, whether from a cancel or from having no prompt set, leaves without writing.
    const QString file = m_askFile ? m_askFile(this, suggested) : QString();
    if (file.isEmpty())
        return;
    QString error;
    // All of the player's races are exported, not only those in the shown period. The error text
    // is collected, but the user sees only the fixed failure message.
    if (writeHistoryCsv(m_store.races(m_player), file, &error))
        m_prompter.exclamation(this, kProgressName, kExportDoneText);
    else
        m_prompter.exclamation(this, kProgressName, kExportFailedText);
}

}  // namespace pako
