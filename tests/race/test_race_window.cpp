// The race window as a view over the engine: layout by mode, the window-level keys and the
// keypad, and the end of a race waiting for its modal windows inside the last tick.
#include "tests/support/modes.h"
#include "widgets/clock_label.h"
#include "widgets/picture_widget.h"
#include "common/services.h"
#include "race/frm_main.h"
#include "simulation/race_autopilot.h"
#include "records/player_file.h"
#include "records/record_messages.h"
#include "records/review_file.h"
#include "settings/settings_record.h"
#include "tests/support/fake_services.h"
#include "tests/support/fakes.h"
#include "tests/support/find_child.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace pako;

namespace {

// Closes every modal window as soon as it shows, noting its caption; `whileOpen` runs first,
// inside the modal's own event loop.
class ModalCloser : public QObject {
public:
    QStringList captions;
    std::function<void()> whileOpen;
    ModalCloser()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                captions << modal->windowTitle();
                if (whileOpen)
                    whileOpen();
                modal->close();
            }
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

// Counts the paint events a widget gets.
struct PaintCounter : QObject {
    int count = 0;
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        count += e->type() == QEvent::Paint;
        return false;
    }
};

struct RaceWindowFixture : ::testing::Test, test::FakeServices {
    QWidget title;

    void SetUp() override
    {
        state.session.AppPath = dir.path() + u'/';
        state.session.UserNM = QStringLiteral("taro");
        state.session.UserFile = state.session.AppPath + QStringLiteral("taro.dat");
        Dat_Default(state.player, state.session);
        ASSERT_TRUE(Dat_Write(state.session, state.player));
    }
    std::unique_ptr<frmMain> open(PlayMode mode)
    {
        state.session.Play_Mode = mode;
        if (mode == PlayMode::Study || mode == PlayMode::Review)
            Wrg_Read(state.review, state.session);
        if (mode == PlayMode::Review && state.review.WrongCnt == 0) {
            state.review.WrongQues.push_back(QuesRec{7, 2, 9, QStringLiteral("7+2"), 0});
            state.review.WrongCnt = 1;
        }
        auto w = std::make_unique<frmMain>(services, &title);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        return w;
    }
    void press(frmMain& w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // whichever control has the focus, the window sees the key first
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(test::child<QPushButton>(w, QStringLiteral("cmdEnd")), &e);
    }
    float ownSpeed(frmMain& w) { return w.engine().race().Horse_Speed[static_cast<size_t>(state.player.Own_Course)]; }
    void countDown(frmMain& w)
    {
        w.cmdStart_Click();
        while (w.engine().race().Timer2_Enabled && w.engine().race().Race_State == Countdown) {
            clock.advance(1000);
            w.Timer2_Timer();
        }
    }
};

}  // namespace

TEST_F(RaceWindowFixture, OpensInEveryModeWithItsCaptionAndControls)
{
    struct Case {
        const char* mode;
        const char* caption;
        bool study;
    };
    const Case cases[] = {
        {" B", "ピコリン！---【がくしゅうモード】", true},
        {"WB", "ピコリン！---【ふくしゅうモード】", true},
        {"HB", "ピコリン！---【がくしゅう ハイ・スコアチャレンジモード】", true},
        {" G", "ピコリン！---【ゲームモード】", false},
        {"HG", "ピコリン！---【ゲーム ハイ・スコアチャレンジモード】", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto w = open(test::modeOf(c.mode));
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(test::child<QLabel>(*w, QStringLiteral("D_Ques"))->isVisible(), c.study);
        EXPECT_EQ(test::child<QLabel>(*w, QStringLiteral("D_INKEY"))->isVisible(), c.study);
        EXPECT_EQ(test::child<QLabel>(*w, QStringLiteral("L_Equal"))->isVisible(), c.study);
        EXPECT_EQ(test::child<QLabel>(*w, QStringLiteral("Cyu3"))->text(),
                  c.study ? QStringLiteral("しょうがいぶつにぶつかるまえにせいかいにゅうりょくでジャンプ")
                          : QStringLiteral("スペースキーでジャンプ"));
        EXPECT_EQ(test::child<ClockLabel>(*w, QStringLiteral("D_Time"))->text(), QStringLiteral("00:00:00"));
        EXPECT_EQ(test::child<QLabel>(*w, QStringLiteral("D_Uma_Course"))->text(), QStringLiteral("1ｺｰｽ"));
        EXPECT_FALSE(test::child<QWidget>(*w, QStringLiteral("picCommand"))->isVisible());
        EXPECT_FALSE(test::child<QTimer>(*w, QStringLiteral("Timer2"))->isActive());  // rests until スタート
        EXPECT_FALSE(test::child<QTimer>(*w, QStringLiteral("Timer1"))->isActive());
        w->close();
    }
}

// The keyboard steers through the window whatever has the focus; with the keypad shown the
// keyboard does nothing and the keypad buttons do the steering.
TEST_F(RaceWindowFixture, KeypadFollowsTheSettingAndSilencesTheKeyboard)
{
    {
        auto w = open(PlayMode::Game);
        press(*w, Qt::Key_Left);
        EXPECT_EQ(ownSpeed(*w), 4.0f);
        press(*w, Qt::Key_Right);
        EXPECT_EQ(ownSpeed(*w), 0.0f);
        press(*w, Qt::Key_Space);
        EXPECT_EQ(w->engine().race().Horse_Jump[1], kOn);
        w->close();
    }
    state.player.Set_Tenkey = kOn;
    auto w = open(PlayMode::Game);
    EXPECT_TRUE(test::child<QWidget>(*w, QStringLiteral("picCommand"))->isVisible());
    press(*w, Qt::Key_Left);
    EXPECT_EQ(ownSpeed(*w), 0.0f);
    QPushButton* faster = nullptr;
    for (QPushButton* b : test::child<QWidget>(*w, QStringLiteral("picCommand"))->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("いそげ！"))
            faster = b;
    ASSERT_NE(faster, nullptr);
    faster->click();
    EXPECT_EQ(ownSpeed(*w), 4.0f);
}

// Enter presses "スタート", which has the focus when the window opens and after each race; the
// window's own keys still steer and are not taken for a button press.
TEST_F(RaceWindowFixture, EnterPressesTheFocusedStartButton)
{
    auto w = open(PlayMode::Game);
    auto keyOnStart = [&w](int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(test::child<QPushButton>(*w, QStringLiteral("cmdStart")), &e);
    };
    keyOnStart(Qt::Key_Left);
    EXPECT_EQ(ownSpeed(*w), 4.0f);
    EXPECT_EQ(w->engine().race().Race_State, Ready);
    keyOnStart(Qt::Key_Return);
    EXPECT_EQ(w->engine().race().Race_State, Countdown);
    EXPECT_FALSE(test::child<QPushButton>(*w, QStringLiteral("cmdStart"))->isEnabled());
}

// With the keypad up nothing of the guidance under it shows: below the keypad there is only the
// window's green. Without the keypad the guidance is shown whole.
TEST_F(RaceWindowFixture, TheKeypadCoversTheGuidanceCompletely)
{
    for (const PlayMode mode : {PlayMode::Study, PlayMode::Game}) {
        for (const bool keypad : {true, false}) {
            SCOPED_TRACE(std::string(isStudyMode(mode) ? "study" : "game") + (keypad ? ", keypad" : ", keyboard"));
            state.player.Set_Tenkey = toFlag(keypad);
            auto w = open(mode);
            QLabel* guidance = test::child<QLabel>(*w, QStringLiteral("Cyu3"));
            EXPECT_EQ(test::child<QWidget>(*w, QStringLiteral("picCommand"))->isVisible(), keypad);
            EXPECT_EQ(guidance->isVisible(), !keypad);
            if (keypad) {
                const QImage shot = w->centralWidget()->grab().toImage();
                const QRect pad = test::child<QWidget>(*w, QStringLiteral("picCommand"))->geometry();
                int stray = 0;
                for (int y = pad.bottom() + 1; y < shot.height(); ++y)
                    for (int x = pad.left(); x <= pad.right(); ++x)
                        stray += shot.pixel(x, y) != qRgb(0, 255, 0) ? 1 : 0;
                EXPECT_EQ(stray, 0) << "pixels other than the green below the keypad";
            } else {
                const QRect inside = guidance->contentsRect();
                const QRect text = guidance->fontMetrics().boundingRect(QRect(0, 0, inside.width(), 1000),
                                                                        Qt::TextWordWrap, guidance->text());
                EXPECT_LE(text.height(), inside.height());
            }
            w->close();
        }
    }
}

// Digits mean nothing until the race shows a question: before the first tick they are dropped.
TEST_F(RaceWindowFixture, DigitsBeforeTheFirstTickAreIgnored)
{
    auto w = open(PlayMode::Study);
    press(*w, Qt::Key_5);
    press(*w, Qt::Key_3, Qt::KeypadModifier);
    EXPECT_TRUE(test::child<QLabel>(*w, QStringLiteral("D_INKEY"))->text().isEmpty());
    EXPECT_TRUE(w->engine().race().In_Key.isEmpty());
}

// A whole game race: the countdown switches the 30 ms tick on, the last tick runs the end of
// the race once (results, records, data file) and no tick runs while the results are open.
TEST_F(RaceWindowFixture, AGameRaceEndsOnceAndNoTickRunsWhileTheResultsAreOpen)
{
    auto w = open(PlayMode::Game);
    countDown(*w);
    EXPECT_TRUE(test::child<QTimer>(*w, QStringLiteral("Timer1"))->isActive());
    EXPECT_EQ(test::child<QTimer>(*w, QStringLiteral("Timer1"))->interval(), 30);
    EXPECT_EQ(test::child<QTimer>(*w, QStringLiteral("Timer1"))->timerType(), Qt::PreciseTimer);
    EXPECT_FALSE(test::child<QPushButton>(*w, QStringLiteral("cmdStart"))->isEnabled());

    SeededRandom childRnd(3);
    RaceAutopilot child(w->engine(), state, childRnd, 1.0);
    int ends = 0;
    QObject::connect(w.get(), &frmMain::raceOver, [&] { ++ends; });
    ModalCloser closer;
    QString clockWhileOpen;
    closer.whileOpen = [&] {
        // a late timer event inside the modal loop must not move the race
        clockWhileOpen = w->engine().race().D_Time;
        clock.advance(5000);
        w->Timer1_Timer();
        EXPECT_FALSE(test::child<QTimer>(*w, QStringLiteral("Timer1"))->isActive());
    };
    int ticks = 0;
    while (ends == 0 && ticks < 20000) {
        child.beforeTick();
        clock.advance(30);
        w->Timer1_Timer();
        ++ticks;
    }
    ASSERT_EQ(ends, 1);
    EXPECT_EQ(closer.captions, QStringList{QStringLiteral("ピコリン！---【レースけっか】")});
    EXPECT_EQ(state.player.Seiseki[5].Kaisu, 1);
    AppState reread = state;
    reread.player.Seiseki[5] = SeisekiRec{};
    ASSERT_TRUE(Dat_Read(reread.session, reread.player));
    EXPECT_EQ(reread.player.Seiseki[5].Kaisu, 1);

    EXPECT_FALSE(test::child<QTimer>(*w, QStringLiteral("Timer1"))->isActive());
    EXPECT_FALSE(test::child<QTimer>(*w, QStringLiteral("Timer2"))->isActive());  // rests until スタート
    EXPECT_TRUE(test::child<QPushButton>(*w, QStringLiteral("cmdStart"))->isEnabled());
    EXPECT_EQ(test::child<ClockLabel>(*w, QStringLiteral("D_Time"))->text(), QStringLiteral("00:00:00"));
    w->Timer1_Timer();
    EXPECT_EQ(ends, 1);
}

// Closing mid-race stops both timers and the sound and brings the title back.
TEST_F(RaceWindowFixture, ClosingMidRaceStopsEverythingAndShowsTheTitle)
{
    auto w = open(PlayMode::Study);
    countDown(*w);
    clock.advance(30);
    w->Timer1_Timer();
    sound.log.clear();
    w->close();
    EXPECT_TRUE(title.isVisible());
    EXPECT_FALSE(test::child<QTimer>(*w, QStringLiteral("Timer1"))->isActive());
    EXPECT_FALSE(test::child<QTimer>(*w, QStringLiteral("Timer2"))->isActive());
    EXPECT_EQ(sound.log, QStringList{QStringLiteral("stop")});
    const QString before = w->engine().race().D_Time;
    clock.advance(3000);
    w->Timer1_Timer();
    w->Timer2_Timer();
    EXPECT_EQ(w->engine().race().D_Time, before);
}

// A race run by the engine alone and the same race run through the window, which draws every
// frame and both gauges, end in the same state tick by tick: drawing only reads the race, so
// the simulator and the benchmarks see the races children play.
TEST_F(RaceWindowFixture, HeadlessRaceMatchesTheRaceShownInTheWindow)
{
    for (PlayMode mode : {PlayMode::Study, PlayMode::Game}) {
        SCOPED_TRACE(playModeCode(mode).toStdString());
        state.player.Etc_Speed = {0.0f, 12.0f, 20.0f, 28.0f};
        AppState alone = state;
        alone.session.Play_Mode = mode;
        test::ScriptedRandom aloneRnd;
        for (int i = 0; i < rnd.draws(); ++i)
            aloneRnd.Rnd();  // the window's source is where the modes before left it
        test::FakeClock aloneClock;
        aloneClock.now = clock.now;
        test::RecordingSound aloneSound;
        RaceEngine headless(alone, aloneRnd, aloneClock, aloneSound);
        headless.openWindow();

        auto w = open(mode);
        RaceEngine& shown = w->engine();
        ASSERT_TRUE(shown.race() == headless.race());

        w->cmdStart_Click();
        headless.startPressed();
        for (int beat = 0; beat < 4; ++beat) {
            if (beat > 0) {
                clock.advance(1000);
                aloneClock.advance(1000);
            }
            w->Timer2_Timer();
            headless.countdownStep();
        }
        int missed = 0;  // the obstacle last answered wrong: the next try there is right
        for (int t = 1; t <= 600 && shown.race().Timer1_Enabled; ++t) {
            // Speed up now and then, answer every other sum right and the rest wrong, jump
            // in the game: crashes, jumps and landings all happen on the way.
            const auto both = [&](const QString& code) {
                const RaceKey key = *raceKeyFromCode(code[0]);
                w->Key_In(key);
                headless.Key_In(key);
            };
            const RaceState& r = shown.race();
            if (t % 25 == 1) {
                both(QStringLiteral("L"));
            } else if (isStudyMode(mode) && r.Ques_No != 0 && r.In_Key.isEmpty()) {
                const int16_t ans = state.questions.Ques[static_cast<size_t>(r.Ques_No)].Ans;
                const bool wrong = r.Ques_No % 2 == 1 && missed != r.Ques_No;
                if (wrong)
                    missed = r.Ques_No;
                const QString typed = QString::number(wrong ? (ans + 1) % 10 : ans);
                for (const QChar c : typed)
                    both(QString(c));
            } else if (!isStudyMode(mode) && t % 17 == 0) {
                both(QStringLiteral("J"));
            }
            clock.advance(30);
            aloneClock.advance(30);
            if (headless.tick() == RaceEngine::TickResult::RaceOver)
                break;
            w->Timer1_Timer();
            ASSERT_TRUE(shown.race() == headless.race()) << "tick " << t;
            ASSERT_EQ(state.outcome.Goal_Time, alone.outcome.Goal_Time) << "tick " << t;
            ASSERT_EQ(state.outcome.Wrong_Su, alone.outcome.Wrong_Su) << "tick " << t;
        }
        if (isStudyMode(mode)) {
            EXPECT_GT(alone.outcome.Right_Su, 0);
            EXPECT_GT(alone.outcome.Wrong_Su, 0);
        }
        w->close();
    }
}

// The gauges are handed to their widgets (and repainted) only when they change: ticks of a
// horse standing still leave both as they were; a faster horse changes the speed gauge.
TEST_F(RaceWindowFixture, GaugesAreRepaintedOnlyWhenTheyChange)
{
    auto w = open(PlayMode::Game);
    countDown(*w);
    auto* speed = test::child<PictureWidget>(*w, QStringLiteral("D_Speed"));
    auto* kyori = test::child<PictureWidget>(*w, QStringLiteral("D_Kyori"));
    PaintCounter speedPaints(speed);
    PaintCounter kyoriPaints(kyori);
    QApplication::processEvents();
    speedPaints.count = kyoriPaints.count = 0;
    for (int i = 0; i < 5; ++i) {
        clock.advance(30);
        w->Timer1_Timer();
        QApplication::processEvents();
    }
    EXPECT_EQ(ownSpeed(*w), 0.0f);
    EXPECT_EQ(speedPaints.count, 0);
    EXPECT_EQ(kyoriPaints.count, 0);
    press(*w, Qt::Key_Left);
    QApplication::processEvents();
    EXPECT_GT(ownSpeed(*w), 0.0f);
    EXPECT_GT(speedPaints.count, 0);
    w->close();
}

// Each "スタート" reads the child's aids from the store anew (a parent may have changed them in
// between); without a store every aid is off.
TEST_F(RaceWindowFixture, EveryStartReadsTheChildsAids)
{
    test::FakeAidsStore aids;
    aids.kept.insert(QStringLiteral("taro"), LearningAids{false, true, false});
    aids.kept.insert(QStringLiteral("hana"), LearningAids{true, true, true});
    services.aids = &aids;
    auto w = open(PlayMode::Study);
    countDown(*w);
    EXPECT_EQ(w->engine().aids(), (LearningAids{false, true, false}));
    EXPECT_EQ(state.outcome.Aids, (LearningAids{false, true, false}));
    EXPECT_FALSE(w->engine().race().First_Hint);

    w->close();
    aids.kept.insert(QStringLiteral("taro"), LearningAids{false, false, true});
    auto again = open(PlayMode::Study);
    countDown(*again);
    EXPECT_EQ(state.outcome.Aids, (LearningAids{false, false, true}));
    EXPECT_TRUE(again->engine().race().First_Hint);

    again->close();
    services.aids = nullptr;
    auto none = open(PlayMode::Study);
    countDown(*none);
    EXPECT_EQ(state.outcome.Aids, LearningAids{});
}

// A game high-score race with the waiting horses on ends with the message that says why it
// makes no entry, and the high-score store is left untouched.
TEST_F(RaceWindowFixture, HighScoreRaceWithWaitingHorsesMakesNoEntry)
{
    test::FakeAidsStore aids;
    aids.kept.insert(QStringLiteral("taro"), LearningAids{false, true, false});
    services.aids = &aids;
    auto w = open(PlayMode::GameHigh);
    countDown(*w);
    SeededRandom childRnd(3);
    RaceAutopilot child(w->engine(), state, childRnd, 1.0, aids.kept.value(QStringLiteral("taro")));
    int ends = 0;
    QObject::connect(w.get(), &frmMain::raceOver, [&] { ++ends; });
    for (int ticks = 0; ends == 0 && ticks < 20000; ++ticks) {
        child.beforeTick();
        clock.advance(30);
        w->Timer1_Timer();
    }
    ASSERT_EQ(ends, 1);
    EXPECT_EQ(prompter.shown, QStringList{kHighNotWithAidsTitle + u'|' + kHighNotWithAidsText});
    EXPECT_TRUE(aids.kept.contains(QStringLiteral("taro")));
    EXPECT_TRUE(store.allKeys().isEmpty());
    EXPECT_EQ(state.high.High[1].High_Time, kNoTime);
}
