// The race window: a thin view over the race engine. Its timers only trigger the engine; after
// every engine call the window shows what the engine's state says.
#pragma once

#include "common/services.h"
#include "drawing/race_scene.h"
#include "race/race_engine.h"
#include "records/result_view.h"

#include <QDateTime>
#include <QImage>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <memory>

class QLabel;
class QPushButton;
class QTimer;

namespace pako {

class ClockLabel;
class PictureWidget;

class frmMain : public QMainWindow, private RaceObserver {
    Q_OBJECT
public:
    frmMain(AppServices& services, QWidget* titleWindow);
    ~frmMain() override;

    RaceEngine& engine() { return *m_engine; }

    // Full screen (F11, or the window maximised): the layout scaled to fill the screen,
    // centred on the window's own green; F11 or Escape returns to the window.
    void setFullScreen(bool on);
    // The scale the layout is drawn at: the zoom, or the full screen's fractional scale.
    double layoutScale() const { return m_scale; }

    void Key_In(RaceKey key);
    void cmdStart_Click();
    void cmdSettei_Click();
    void cmdSeiseki_Click();
    void Timer1_Timer();
    void Timer2_Timer();

signals:
    // Every horse in the race is home and has stopped; the end of the race (results, files,
    // messages) follows.
    void raceOver();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // RaceObserver
    void Draw_Race() override;
    void Draw_Speed() override;
    void Draw_Kyori() override;

    void buildLayout();
    void applyScale(double scale);
    void layoutStage();
    int windowZoomStep() const;
    void buildKeypad();
    void applyModeLayout();
    void refreshIndicators();
    void showState();
    void setButtonsEnabled(bool on);
    void endOfRace();
    bool showResults(ResultKind kind);
    void saveDataFile();
    // The history of the race: noted at the start signal, written once when it ends or is
    // abandoned by closing the window.
    void noteRaceStart();
    void recordHistory(bool finished);
    std::optional<RaceKey> raceKey(const QKeyEvent* key) const;

    AppServices& m_services;
    AppState& m_state;
    QPointer<QWidget> m_title;
    std::unique_ptr<RaceEngine> m_engine;
    RaceScene m_scene;

    QWidget* m_stage = nullptr;   // the window's green, the whole window in full screen
    QWidget* m_client = nullptr;  // the layout, centred on the stage
    double m_scale = 0;
    bool m_filling = false;  // full screen or maximised: the layout fills the stage
    PictureWidget* m_picGWork = nullptr;
    PictureWidget* m_dSpeed = nullptr;
    PictureWidget* m_dKyori = nullptr;
    PictureWidget* m_dUmaColor = nullptr;
    QImage m_speedImage;
    QImage m_kyoriImage;
    QLabel* m_dUmaCourse = nullptr;
    QLabel* m_dQues = nullptr;
    QLabel* m_lEqual = nullptr;
    QLabel* m_dInkey = nullptr;
    ClockLabel* m_dTime = nullptr;
    QLabel* m_dRightSu = nullptr;
    QLabel* m_dWrongSu = nullptr;
    std::array<QLabel*, 4> m_cyu{};  // [1..3]
    QWidget* m_picCommand = nullptr;
    std::array<QPushButton*, 10> m_cmdIN{};
    QPushButton* m_cmdINCls = nullptr;
    QPushButton* m_cmdINJump = nullptr;
    QPushButton* m_cmdStart = nullptr;
    QPushButton* m_cmdSettei = nullptr;
    QPushButton* m_cmdSeiseki = nullptr;
    QPushButton* m_cmdEnd = nullptr;
    QTimer* m_timer1 = nullptr;
    QTimer* m_timer2 = nullptr;

    bool m_inTick = false;    // the tick is never re-entered, also while the end of a race waits
    bool m_closing = false;   // no tick after the window has started closing
    bool m_raceLive = false;  // the race ticks and is not yet in the history
    QDateTime m_raceStartedAt;
};

}  // namespace pako
