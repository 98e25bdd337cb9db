// The history through the whole game: races played from the title window land in the
// history, an abandoned one too; a history that cannot be written leaves the game exactly as
// it plays without one (the data file saved, the review list kept) with one message per run;
// the progress window opens from the title's menu and from the records view, shows the races
// and exports them.
#include "common/random.h"
#include "common/services.h"
#include "history/frm_history.h"
#include "history/history_messages.h"
#include "history/history_store.h"
#include "race/frm_main.h"
#include "records/frm_result.h"
#include "records/player_file.h"
#include "records/review_file.h"
#include "settings/settings_record.h"
#include "shell/frm_title.h"
#include "simulation/race_autopilot.h"
#include "tests/records/record_fixtures.h"
#include "tests/support/fakes.h"
#include "tests/support/modal_driver.h"

#include <QAction>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace pako;

namespace {

constexpr int kStudy = 0, kGame = 1;

struct HistoryGame : ::testing::Test {
    int raceEnds = 0;
    std::vector<std::pair<int, int>> counts;  // right and wrong of each race, as it ended
    QTemporaryDir root;
    QString play = root.filePath(QStringLiteral("play"));
    AppState state;
    SeededRandom rnd{7};
    test::FakeClock clock;
    test::RecordingSound sound;
    test::FakePrompter prompter;
    QSettings store{root.filePath(QStringLiteral("store.ini")), QSettings::IniFormat};
    std::unique_ptr<HistoryStore> history;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<frmTitle> title;
    test::ModalDriver modals;

    HistoryGame() { QDir().mkpath(play); }
    ~HistoryGame() override
    {
        title.reset();
        history.reset();
    }

    QString path(const QString& name) const { return play + u'/' + name; }

    void addPlayer(const QString& name)
    {
        AppState s;
        s.session.AppPath = play + u'/';
        s.session.UserNM = name;
        s.session.UserFile = path(name + QStringLiteral(".dat"));
        Dat_Default(s.player, s.session);
        ASSERT_TRUE(Dat_Write(s.session, s.player));
    }

    void start()
    {
        history = std::make_unique<HistoryStore>(play);
        services = std::make_unique<AppServices>(AppServices{state, rnd, clock, sound, prompter, store});
        services->history = history.get();
        title = std::make_unique<frmTitle>(*services);
        title->startUp(play);
        title->show();
    }

    void select(const QString& name)
    {
        const QList<QListWidgetItem*> found = title->lstTitle()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        title->lstTitle()->setCurrentItem(found.front());
    }

    frmMain* launch(const QString& name, int button)
    {
        select(name);
        title->cmdtitle_Click(button);
        auto* w = qobject_cast<frmMain*>(title->raceWindow());
        if (w)
            QObject::connect(w, &frmMain::raceOver, [this] {
                ++raceEnds;
                counts.emplace_back(state.outcome.Right_Su, state.outcome.Wrong_Su);
            });
        return w;
    }

    void countDown(frmMain* w)
    {
        w->cmdStart_Click();
        while (w->engine().race().Race_State == Countdown) {
            clock.advance(1000);
            w->Timer2_Timer();
        }
    }

    // The autopilot at the keys (right with `accuracy`) for `ticks` ticks or to the end.
    void race(frmMain* w, double accuracy = 1.0, int ticks = 20000)
    {
        countDown(w);
        SeededRandom pilotRnd(99);
        RaceAutopilot pilot(w->engine(), state, pilotRnd, accuracy);
        QPointer<frmMain> alive(w);
        const int endsBefore = raceEnds;
        for (int tick = 0; tick < ticks && alive && raceEnds == endsBefore; ++tick) {
            pilot.beforeTick();
            clock.advance(30);
            w->Timer1_Timer();
        }
    }

    std::vector<HistoryRace> races(const QString& name)
    {
        HistoryStore reader(play);
        return reader.races(name);
    }
};

TEST_F(HistoryGame, RacesFromTheTitleWindowLandInTheHistoryAndAnAbandonedOneToo)
{
    addPlayer(QStringLiteral("たろう"));
    start();
    frmMain* w = launch(QStringLiteral("たろう"), kStudy);
    ASSERT_NE(w, nullptr);
    race(w, 0.7);
    ASSERT_EQ(raceEnds, 1);
    const auto [right, wrong] = counts[0];
    race(w, 1.0);
    ASSERT_EQ(raceEnds, 2);
    race(w, 1.0, 50);  // mid-race, then the window is closed
    ASSERT_EQ(raceEnds, 2);
    const int metSoFar = state.outcome.Right_Su + state.outcome.Wrong_Su;
    w->close();
    QCoreApplication::processEvents();

    const std::vector<HistoryRace> h = races(QStringLiteral("たろう"));
    ASSERT_EQ(h.size(), 3u);
    EXPECT_TRUE(h[0].finished);
    EXPECT_EQ(h[0].mode, QStringLiteral("B"));
    EXPECT_EQ(h[0].right, right);
    EXPECT_EQ(h[0].wrong, wrong);
    EXPECT_EQ(static_cast<int>(h[0].answers.size()), right + wrong);
    EXPECT_GE(h[0].place, 1);
    EXPECT_EQ(h[1].wrong, 0);
    EXPECT_FALSE(h[2].finished);
    EXPECT_EQ(h[2].place, 0);
    EXPECT_GE(static_cast<int>(h[2].answers.size()), metSoFar);
    EXPECT_LE(static_cast<int>(h[2].answers.size()), metSoFar + 1);
    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.shown.join(u'\n').toStdString();

    // a game-mode race: no sums, its counts and place
    w = launch(QStringLiteral("たろう"), kGame);
    ASSERT_NE(w, nullptr);
    race(w);
    w->close();
    const std::vector<HistoryRace> after = races(QStringLiteral("たろう"));
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[3].mode, QStringLiteral("G"));
    EXPECT_TRUE(after[3].answers.empty());
}

// A damaged history: the races play and save as always, the message shows once in the run.
TEST_F(HistoryGame, ADamagedHistoryCostsNoRaceAndIsToldOnce)
{
    addPlayer(QStringLiteral("たろう"));
    const QByteArray garbage = QByteArray("not a database ").repeated(300);
    ASSERT_TRUE(test::putFileBytes(path(HistoryStore::fileName()), garbage));
    start();
    frmMain* w = launch(QStringLiteral("たろう"), kStudy);
    ASSERT_NE(w, nullptr);
    race(w);
    race(w);
    ASSERT_EQ(raceEnds, 2);
    race(w, 1.0, 50);  // and one abandoned
    ASSERT_EQ(raceEnds, 2);
    w->close();
    EXPECT_EQ(prompter.shown, QStringList{kHistoryErrorTitle + u'|' + kHistoryWriteErrorText});

    AppState s;
    s.session.UserFile = path(QStringLiteral("たろう.dat"));
    ASSERT_TRUE(Dat_Read(s.session, s.player));
    EXPECT_EQ(s.player.Seiseki[1].Kaisu, 2) << "both races are in the records";
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("たろう.wrg"))));
    EXPECT_EQ(test::fileBytes(path(HistoryStore::fileName())), garbage);
}

// The progress window from the title's menu: the selected child's races, a period to choose,
// the empty state for a child with none, and the export.
TEST_F(HistoryGame, TheProgressWindowShowsTheChildsRacesAndExportsThem)
{
    addPlayer(QStringLiteral("たろう"));
    addPlayer(QStringLiteral("はなこ"));
    start();
    frmMain* w = launch(QStringLiteral("たろう"), kStudy);
    ASSERT_NE(w, nullptr);
    race(w, 0.6);
    race(w, 0.6);
    w->close();

    QAction* open = title->findChild<QAction*>(QStringLiteral("actProgress"));
    ASSERT_NE(open, nullptr);
    const QString exported = root.filePath(QStringLiteral("out.csv"));
    int sumsShown = -1;
    QString emptyText;
    modals.then([&](QWidget* modal) {
        auto* progress = qobject_cast<frmHistory*>(modal);
        ASSERT_NE(progress, nullptr);
        sumsShown = 0;
        for (int n : progress->view().sums)
            sumsShown += n;
        EXPECT_EQ(progress->view().races, 2);
        EXPECT_EQ(progress->findChild<QStackedWidget*>()->currentIndex(), 1);
        progress->setSaveFileAsker([&](QWidget*, const QString&) { return exported; });
        progress->exportCsv();
        progress->close();
    });
    select(QStringLiteral("たろう"));
    open->trigger();
    const std::vector<HistoryRace> h = races(QStringLiteral("たろう"));
    int sums = 0;
    for (const HistoryRace& r : h)
        sums += static_cast<int>(r.answers.size());
    EXPECT_EQ(sumsShown, sums);
    EXPECT_TRUE(test::fileBytes(exported).startsWith("\xEF\xBB\xBFplayer,"));
    EXPECT_EQ(test::fileBytes(exported).count("\r\n"), sums + 1);

    modals.then([&](QWidget* modal) {
        emptyText = modal->findChild<QLabel*>(QStringLiteral("emptyState"))->text();
        EXPECT_FALSE(modal->findChild<QPushButton*>(QStringLiteral("cmdExport"))->isEnabled());
        modal->close();
    });
    select(QStringLiteral("はなこ"));
    open->trigger();
    EXPECT_TRUE(emptyText.startsWith(kProgressEmptyText)) << emptyText.toStdString();
}

// The records view of the race window has a button of its own for the progress window.
TEST_F(HistoryGame, TheRecordsViewOpensTheProgressWindow)
{
    addPlayer(QStringLiteral("たろう"));
    start();
    frmMain* w = launch(QStringLiteral("たろう"), kStudy);
    ASSERT_NE(w, nullptr);
    race(w);
    QString progressCaption;
    modals.then([&](QWidget* results) {
        auto* button = results->findChild<QPushButton*>(QStringLiteral("cmdProgress"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), kProgressName);
        auto* grid = results->findChild<QTableWidget*>(QStringLiteral("grdResult"));
        EXPECT_GE(button->y(), grid->geometry().bottom()) << "below the grid";
        EXPECT_LE(button->geometry().right(), results->width());
        modals.then([&, results](QWidget* progress) {
            progressCaption = progress->windowTitle();
            EXPECT_EQ(qobject_cast<frmHistory*>(progress)->view().races, 1);
            progress->close();
            results->close();
        });
        // after this step returns: the driver answers one modal at a time
        QTimer::singleShot(0, button, &QPushButton::click);
    });
    w->findChild<QPushButton*>(QStringLiteral("cmdSeiseki"))->click();
    EXPECT_EQ(progressCaption, QStringLiteral("ピコリン！---【がんばりノート】"));
    w->close();
}

}  // namespace
