// The results window: the race result, the personal records, the review counters or a
// high-score table, chosen when it opens from Result_Kind and Play_Mode. Modal over the race
// window; its one button closes it. What each view shows comes from records/result_view.h.
#pragma once

#include "common/interfaces.h"
#include "common/state.h"
#include "records/result_view.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace pako {

class frmResult : public QDialog {
    Q_OBJECT
public:
    // Shows `kind` for the session's mode; rnd picks the background.
    // A button of its own below the grid, beside "ＯＫ" (the records view opens the progress
    // notebook with it); none when `open` is empty.
    struct ExtraButton {
        QString caption;
        std::function<void()> open;
    };
    frmResult(ResultKind kind, const AppState& s, RandomSource& rnd, QWidget* raceWindow,
              const ExtraButton& extra = {});

    const ResultView& view() const { return m_view; }
    int backScheme() const { return m_scheme; }
    const QImage& background() const { return m_back; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showView();
    void fillGrid();
    void drawBackground();
    void Print_Title(const QString& heading, double scale);
    void placeWindow(QWidget* raceWindow);

    ResultView m_view;
    int m_scheme = 1;
    QImage m_back;
    QTableWidget* grdResult = nullptr;
    QPushButton* cmdResult = nullptr;
    QPushButton* cmdProgress = nullptr;
    std::array<QLabel*, 5> lblSu{};
    std::array<QLabel*, 5> D_Su{};
};

}  // namespace pako
