// The progress window for parents ("がんばりノート"): one child's sums per day, the share
// right per kind of sum, the median seconds per sum, and the sums missed most often, over the
// last 7 days, 30 days or all; and the export of the whole history as a spreadsheet file.
// It only shows what history/progress.h computes.
#pragma once

#include "common/prompter.h"
#include "history/history_record.h"
#include "history/progress.h"

#include <QDate>
#include <QDialog>

#include <functional>
#include <vector>

class QChartView;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace pako {

class HistoryStore;

class frmHistory : public QDialog {
    Q_OBJECT
public:
    // Asks where to save the export; empty: the parent changed their mind.
    using SaveFileAsker = std::function<QString(QWidget* parent, const QString& suggested)>;

    frmHistory(HistoryStore& store, const QString& player, Prompter& prompter, QWidget* parent = nullptr,
               const QDate& today = QDate::currentDate());

    void setSaveFileAsker(SaveFileAsker asker) { m_askFile = std::move(asker); }
    const ProgressView& view() const { return m_view; }
    void setPeriod(ProgressPeriod period);
    void exportCsv();

private:
    void showView();
    void fillSums();
    void fillShare();
    void fillSeconds();
    void fillMissed();
    QString stepLabel(size_t i) const;

    HistoryStore& m_store;
    QString m_player;
    Prompter& m_prompter;
    QDate m_today;
    double m_zoom = 1;        // the game's zoom of the window that opened this one
    bool m_hasRaces = false;  // any race at all, in any period
    ProgressView m_view;
    SaveFileAsker m_askFile;

    QComboBox* m_period = nullptr;
    QStackedWidget* m_pages = nullptr;
    QLabel* m_empty = nullptr;
    QChartView* m_sums = nullptr;
    QChartView* m_share = nullptr;
    QChartView* m_seconds = nullptr;
    QTableWidget* m_missed = nullptr;
    QPushButton* m_export = nullptr;
};

}  // namespace pako
