// Every window at a zoom: the same layout as at 1x, each control and font exactly the zoom
// times its 1x value; big enough targets at the zoom of a 1920 x 1080 screen; the zoom changed
// during a race leaves the race running; the full-screen race fills the screen.
#include "common/look.h"
#include "common/services.h"
#include "common/zoom.h"
#include "race/frm_main.h"
#include "race/race_keys.h"
#include "records/frm_result.h"
#include "records/player_file.h"
#include "settings/frm_settei.h"
#include "settings/settings_record.h"
#include "shell/frm_nm_in.h"
#include "shell/frm_title.h"
#include "tests/support/fake_services.h"
#include "tests/support/fakes.h"
#include "tests/support/find_child.h"
#include "widgets/frm_about.h"
#include "widgets/picture_widget.h"
#include "widgets/view_zoom.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace pako;

namespace {

struct ZoomFixture : ::testing::Test, test::FakeServices {
    ViewZoom zoom{store};

    void SetUp() override
    {
        services.zoom = &zoom;
        zoom.fitArea(QSize(3840, 2160));  // a screen that takes every step up to 4x
        state.session.AppPath = dir.path() + u'/';
        state.session.UserNM = QStringLiteral("taro");
        state.session.UserFile = state.session.AppPath + QStringLiteral("taro.dat");
        Dat_Default(state.player, state.session);
        ASSERT_TRUE(Dat_Write(state.session, state.player));
        state.session.Kankaku_Base = 400;
    }
    void TearDown() override { setApplicationZoomFont(1); }

    // A study race window shown at the zoom step `choice`.
    std::unique_ptr<frmMain> openStudyRace(int choice)
    {
        zoom.setChoice(choice);
        state.session.Play_Mode = PlayMode::Study;
        auto w = std::make_unique<frmMain>(services, nullptr);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        return w;
    }
    // スタート and the countdown to the race's first tick, one beat at a time.
    void countDown(frmMain& w, const std::function<void()>& eachBeat = {})
    {
        w.cmdStart_Click();
        while (w.engine().race().Timer2_Enabled && w.engine().race().Race_State == Countdown) {
            clock.advance(1000);
            w.Timer2_Timer();
            if (eachBeat)
                eachBeat();
        }
    }
};

// One control as the user sees it: its place in its window and its font.
struct Control {
    QString name;
    QRect geometry;
    double pointSize;
    bool ownFont;
};

// The controls the windows place themselves, on plain surfaces (not the insides of list boxes,
// tab panels or tables, which their owners lay out), in the order they were made, each at its
// place on its surface.
bool placedByTheWindow(const QWidget* w, const QWidget* window)
{
    const QWidget* parent = w->parentWidget();
    const QMetaObject* m = parent->metaObject();
    if (parent->objectName().startsWith(QStringLiteral("qt_")))
        return false;
    if (m != &QWidget::staticMetaObject && m != &QFrame::staticMetaObject && m != &QGroupBox::staticMetaObject
        && !qobject_cast<const PictureWidget*>(parent) && parent != window)
        return false;
    for (; parent != window; parent = parent->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(parent))
            return false;
    return true;
}

std::vector<Control> controlsOf(QWidget* window)
{
    auto* main = qobject_cast<QMainWindow*>(window);
    QWidget* client = main != nullptr ? main->centralWidget() : window;
    std::vector<Control> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || w == client || !client->isAncestorOf(w) || !placedByTheWindow(w, window))
            continue;
        const QString name =
            w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        out.push_back({name, w->geometry(), w->font().pointSizeF(), w->testAttribute(Qt::WA_SetFont)});
    }
    return out;
}

void expectTwice(const std::vector<Control>& one, const std::vector<Control>& two, const QSize& sizeOne,
                 const QSize& sizeTwo, int zoom)
{
    EXPECT_EQ(sizeTwo, sizeOne * zoom);
    ASSERT_EQ(one.size(), two.size());
    ASSERT_GT(one.size(), 3u);
    for (size_t i = 0; i < one.size(); ++i) {
        SCOPED_TRACE(one[i].name.toStdString());
        EXPECT_EQ(two[i].name, one[i].name);
        EXPECT_EQ(two[i].geometry, QRect(one[i].geometry.topLeft() * zoom, one[i].geometry.size() * zoom));
        if (one[i].ownFont) {
            EXPECT_DOUBLE_EQ(two[i].pointSize, one[i].pointSize * zoom);
        }
    }
}

}  // namespace

// Every window laid out at 2x (and 3x) is its 1x layout with every place, size and font
// multiplied exactly: title, race (study with the keypad, game), results, settings,
// registration and about windows.
TEST_F(ZoomFixture, EveryWindowAtAZoomIsItsOneXLayoutMultiplied)
{
    struct Window {
        const char* what;
        std::function<std::unique_ptr<QWidget>(QWidget* opener)> open;
        bool mainWindow;
    };
    QWidget opener;
    const Window windows[] = {
        {"title", [this](QWidget*) { return std::unique_ptr<QWidget>(new frmTitle(services)); }, true},
        {"race (study, keypad)",
         [this](QWidget*) {
             state.session.Play_Mode = PlayMode::Study;
             state.player.Set_Tenkey = -1;
             auto w = std::make_unique<frmMain>(services, nullptr);
             w->setAttribute(Qt::WA_DeleteOnClose, false);
             return std::unique_ptr<QWidget>(w.release());
         },
         true},
        {"race (game)",
         [this](QWidget*) {
             state.session.Play_Mode = PlayMode::Game;
             state.player.Set_Tenkey = 0;
             auto w = std::make_unique<frmMain>(services, nullptr);
             w->setAttribute(Qt::WA_DeleteOnClose, false);
             return std::unique_ptr<QWidget>(w.release());
         },
         true},
        {"results (records)",
         [this](QWidget* o) {
             state.session.Play_Mode = PlayMode::Study;
             return std::unique_ptr<QWidget>(new frmResult(ResultKind::Records, state, rnd, o));
         },
         false},
        {"settings",
         [this](QWidget* o) {
             return std::unique_ptr<QWidget>(new frmSettei(state.player, state.session, sound, prompter, o));
         },
         false},
        {"registration",
         [this](QWidget* o) {
             return std::unique_ptr<QWidget>(new frmNM_IN(state.session, state.player, prompter, o));
         },
         false},
        {"about", [this](QWidget* o) { return std::unique_ptr<QWidget>(new frmAbout(rnd, o)); }, false},
    };
    for (const int step : {2, 3}) {
        for (const Window& w : windows) {
            SCOPED_TRACE(testing::Message() << w.what << " at " << step << "x");
            zoom.setChoice(1);
            applyZoom(&opener, 1);
            auto one = w.open(&opener);
            const std::vector<Control> c1 = controlsOf(one.get());
            const QSize s1 = w.mainWindow ? static_cast<QMainWindow*>(one.get())->centralWidget()->size() : one->size();
            one.reset();
            zoom.setChoice(step);
            applyZoom(&opener, step);
            auto two = w.open(&opener);
            const std::vector<Control> c2 = controlsOf(two.get());
            const QSize s2 = w.mainWindow ? static_cast<QMainWindow*>(two.get())->centralWidget()->size() : two->size();
            expectTwice(c1, c2, s1, s2, step);
            // a window open while the zoom changes lays itself out again, the same way
            if (w.mainWindow) {
                zoom.setChoice(1);
                const std::vector<Control> back = controlsOf(two.get());
                expectTwice(c1, back, s1, static_cast<QMainWindow*>(two.get())->centralWidget()->size(), 1);
            }
        }
    }
}

// At the zoom chosen for a 1920 x 1080 screen a child's finger or mouse finds the keypad's keys
// (at least 50 px across) and every text of the race window is at least 16 px high.
TEST_F(ZoomFixture, BigTargetsAtTheZoomOfAFullHdScreen)
{
    zoom.fitArea(QSize(1920, 1080));
    zoom.fit();
    ASSERT_EQ(zoom.zoom(), 2);
    setApplicationZoomFont(zoom.zoom());
    state.session.Play_Mode = PlayMode::Study;
    state.player.Set_Tenkey = -1;
    frmMain w(services, nullptr);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    const QWidget* keypad = test::child<QWidget>(w, QStringLiteral("picCommand"));
    int keys = 0;
    for (const QPushButton* b : keypad->findChildren<QPushButton*>()) {
        if (b->text().size() != 1)
            continue;  // the digits
        ++keys;
        EXPECT_GE(b->width(), 50) << b->text().toStdString();
    }
    EXPECT_EQ(keys, 10);
    for (const QWidget* c : w.findChildren<QWidget*>()) {
        const QFontMetrics fm(c->font());
        EXPECT_GE(fm.height(), 16) << c->metaObject()->className() << " " << c->objectName().toStdString();
    }
    w.close();
}

// Changing the zoom during a race changes only how it looks: the race timer keeps running, the
// typed answer stays, and the next tick goes on from where the race was.
TEST_F(ZoomFixture, ZoomChangedMidRaceKeepsTheRaceAndTheTypedAnswer)
{
    state.player.Set_Tenkey = 0;
    const auto window = openStudyRace(1);
    frmMain& w = *window;
    countDown(w);
    for (int i = 0; i < 400 && w.engine().race().Ques_No == 0; ++i) {
        if (i < 5)
            w.Key_In(RaceKey::Faster);
        clock.advance(30);
        w.Timer1_Timer();
    }
    ASSERT_GT(w.engine().race().Ques_No, 0);
    w.Key_In(RaceKey::Digit1);
    const QString typed = w.engine().race().In_Key;
    ASSERT_FALSE(typed.isEmpty());
    auto* picture = test::child<PictureWidget>(w, QStringLiteral("picGWork"));
    const QSize before = picture->size();
    const float run = w.engine().race().Run_Len;

    zoom.setChoice(2);
    EXPECT_EQ(picture->size(), before * 2);
    EXPECT_EQ(picture->image().size(), picture->devicePixelSize());
    EXPECT_TRUE(test::child<QTimer>(w, QStringLiteral("Timer1"))->isActive());
    EXPECT_EQ(w.engine().race().In_Key, typed);
    EXPECT_EQ(test::child<QLabel>(w, QStringLiteral("D_INKEY"))->text(), typed);
    EXPECT_EQ(w.engine().race().Run_Len, run);
    clock.advance(30);
    w.Timer1_Timer();
    EXPECT_GT(w.engine().race().Run_Len, run);
    EXPECT_EQ(w.engine().race().In_Key, typed);

    zoom.setChoice(1);
    EXPECT_EQ(picture->size(), before);
    EXPECT_EQ(test::child<QLabel>(w, QStringLiteral("D_INKEY"))->text(), typed);
    w.close();
}

// The "おおきさ" menu of the title and race windows: smaller, larger, fit with their
// shortcuts, and the steps the screen takes by name; a choice is kept in the settings store.
TEST_F(ZoomFixture, MenuStepsTheZoomAndTheChoiceIsKept)
{
    zoom.fitArea(QSize(1920, 1080));
    zoom.fit();
    frmTitle title(services);
    auto* larger = test::child<QAction>(title, QStringLiteral("zoomIn"));
    auto* smaller = test::child<QAction>(title, QStringLiteral("zoomOut"));
    auto* fitting = test::child<QAction>(title, QStringLiteral("zoomFit"));
    EXPECT_TRUE(larger->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Plus)));
    EXPECT_TRUE(smaller->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Minus)));
    EXPECT_EQ(fitting->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
    const QSize at2 = title.centralWidget()->size();
    smaller->trigger();
    EXPECT_EQ(zoom.zoom(), 1);
    EXPECT_EQ(title.centralWidget()->size() * 2, at2);
    EXPECT_EQ(ViewZoom(store).zoom(), 1);  // kept: a new start opens at 1x
    larger->trigger();
    larger->trigger();  // never beyond what fits the screen
    EXPECT_EQ(zoom.zoom(), 2);
    test::child<QAction>(title, QStringLiteral("zoom1"))->trigger();
    EXPECT_EQ(zoom.zoom(), 1);
    fitting->trigger();
    EXPECT_EQ(zoom.zoom(), 2);
    EXPECT_EQ(zoom.choice(), 0);
    EXPECT_EQ(title.centralWidget()->size(), at2);
}

// Full screen fills the screen with the layout at the largest scale that shows it whole,
// centred on the window's green, and F11 brings the window back at its zoom.
TEST_F(ZoomFixture, FullScreenRaceFillsTheScreenAndComesBack)
{
    const auto window = openStudyRace(1);
    frmMain& w = *window;
    auto* client = test::child<QWidget>(w, QStringLiteral("client"));
    auto* stage = test::child<QWidget>(w, QStringLiteral("stage"));
    const QSize normal = client->size();
    w.setFullScreen(true);
    QApplication::processEvents();
    const double scale = fillingScale(stage->size(), kRaceClientSize);
    EXPECT_DOUBLE_EQ(w.layoutScale(), scale);
    EXPECT_NEAR(client->width(), kRaceClientSize.width() * scale, 1);
    EXPECT_NEAR(client->height(), kRaceClientSize.height() * scale, 1);
    EXPECT_NEAR(client->x(), (stage->width() - client->width()) / 2, 1);
    EXPECT_NEAR(client->y(), (stage->height() - client->height()) / 2, 1);
    auto* picture = test::child<PictureWidget>(w, QStringLiteral("picGWork"));
    EXPECT_EQ(picture->image().size(), picture->devicePixelSize());
    w.setFullScreen(false);
    QApplication::processEvents();
    EXPECT_EQ(client->size(), normal);
    EXPECT_EQ(client->pos(), QPoint(0, 0));
    w.close();
}

// Each tick copies only what changed to the screen; what the screen shows is still the whole
// frame, tick after tick, at 2x, at 1x and across a zoom changed mid-race. (A repaint may wait a
// few milliseconds for the platform; pixels left stale would stay stale, so the wait ends.)
TEST_F(ZoomFixture, ScreenShowsEveryFrameWholeAtEveryZoom)
{
    const auto window = openStudyRace(2);
    frmMain& w = *window;
    auto* picture = test::child<PictureWidget>(w, QStringLiteral("picGWork"));
    const auto screenShowsTheFrame = [&] {
        return QTest::qWaitFor(
            [&] {
                const QPoint at = picture->mapTo(&w, QPoint(0, 0));
                const QImage shot = w.screen()
                                        ->grabWindow(w.winId(), at.x(), at.y(), picture->width(), picture->height())
                                        .toImage()
                                        .convertToFormat(QImage::Format_RGB32);
                return shot == picture->image().convertToFormat(QImage::Format_RGB32);
            },
            2000);
    };
    ASSERT_TRUE(screenShowsTheFrame());
    countDown(w, [&] { EXPECT_TRUE(screenShowsTheFrame()) << "countdown"; });
    // short of the goal, where the results window would open
    for (int t = 1; t <= 240 && w.engine().race().Run_Len < 0.8f * w.engine().race().Kyori_Len; ++t) {
        if (t % 20 == 1)
            w.Key_In(RaceKey::Faster);
        if (t == 120)
            zoom.setChoice(1);
        const RaceState& r = w.engine().race();
        if (r.Ques_No != 0 && r.In_Key.isEmpty())
            for (const QChar c : QString::number(state.questions.Ques[static_cast<size_t>(r.Ques_No)].Ans))
                w.Key_In(*raceKeyFromCode(c));
        clock.advance(30);
        w.Timer1_Timer();
        ASSERT_TRUE(screenShowsTheFrame()) << "tick " << t << " at " << zoom.zoom() << "x";
    }
    EXPECT_GT(state.outcome.Right_Su, 0);  // sums came and went on the obstacles
    EXPECT_EQ(zoom.zoom(), 1);
    w.close();
}
