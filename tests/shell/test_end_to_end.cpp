// Whole plays through the real windows, driven by keys and clicks in a temporary working
// folder with a temporary settings store. The race timers' events are delivered by calling the
// window's timer handlers, with a fake clock, so a race takes no real time.
#include "common/random.h"
#include "common/services.h"
#include "race/frm_main.h"
#include "records/player_file.h"
#include "records/review_file.h"
#include "shell/frm_title.h"
#include "tests/support/fakes.h"
#include "tests/support/find_child.h"
#include "tests/support/modal_driver.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace pako;

namespace {

QPushButton* buttonNamed(QWidget* window, const QString& text)
{
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->text() == text && b->isVisible())
            return b;
    return nullptr;
}

// Japanese text arrives from the input method as a committed string, the rest as key presses.
void typeText(QWidget* target, const QString& text)
{
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii) {
        QTest::keyClicks(target, text);
        return;
    }
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(target, &commit);
}

QStringList filesUnder(const QString& path)
{
    QStringList all;
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        all << it.next();
    all.sort();
    return all;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct EndToEnd : ::testing::Test {
    int raceEnds = 0;  // how often a race window said its race was over
    QTemporaryDir root;
    QString dir;  // the game's working folder, inside `root`
    AppState state;
    SeededRandom rnd{42};
    test::FakeClock clock;
    test::RecordingSound sound;
    test::FakePrompter prompter;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<frmTitle> title;
    test::ModalDriver modals;

    void SetUp() override
    {
        dir = root.path() + QStringLiteral("/play");
        QDir().mkpath(dir);
        store = std::make_unique<QSettings>(root.path() + QStringLiteral("/store.ini"), QSettings::IniFormat);
        services = std::make_unique<AppServices>(AppServices{state, rnd, clock, sound, prompter, *store});
        title = std::make_unique<frmTitle>(*services);
        title->startUp(dir);
        title->show();
    }

    void registerName(const QString& name)
    {
        modals.then([name](QWidget* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            typeText(edit, name);
            QTest::keyClick(edit, Qt::Key_Return);
            if (dialog->isVisible())
                dialog->close();
        });
        QTest::mouseClick(title->cmdtitle(5), Qt::LeftButton);
    }

    frmMain* launch(int button)
    {
        QTest::mouseClick(title->cmdtitle(button), Qt::LeftButton);
        auto* w = qobject_cast<frmMain*>(title->raceWindow());
        if (w)
            QObject::connect(w, &frmMain::raceOver, [this] { ++raceEnds; });
        return w;
    }

    // The child at the keyboard: full speed with the arrow key, the answer typed as soon as the
    // question shows (the first one wrong on purpose when asked to), "J" never needed.
    void raceToTheEnd(frmMain* w, bool missFirst)
    {
        QTest::mouseClick(test::child<QPushButton>(*w, QStringLiteral("cmdStart")), Qt::LeftButton);
        while (w->engine().race().Race_State == Countdown) {
            clock.advance(1000);
            w->Timer2_Timer();
        }
        int typedFor = 0;
        bool missed = !missFirst;
        QPointer<frmMain> alive(w);
        const int endsBefore = raceEnds;
        for (int tick = 0; tick < 20000 && alive && raceEnds == endsBefore; ++tick) {
            const RaceState& r = w->engine().race();
            const int own = state.player.Own_Course;
            if (r.Horse_Run[static_cast<size_t>(own)] == kOn && r.Horse_Speed[static_cast<size_t>(own)] < r.Max_Speed)
                QTest::keyClick(w, Qt::Key_Left);
            if (r.Ques_No != 0 && (r.Ques_No != typedFor || r.In_Key.isEmpty())
                && r.Horse_Jump[static_cast<size_t>(own)] == 0) {
                const QuesRec& q = state.questions.Ques[static_cast<size_t>(r.Ques_No)];
                QString entry = QString::number(q.Ans);
                if (!missed) {
                    entry = QString::number((q.Ans + 1) % (entry.size() == 1 ? 10 : 100))
                                .rightJustified(entry.size(), u'1');
                    missed = true;
                }
                QTest::keyClicks(w, entry);
                typedFor = r.Ques_No;
            }
            clock.advance(30);
            w->Timer1_Timer();
        }
    }
};

}  // namespace

// A new player registered from the title window gets exactly the default file, and is listed
// and selected; the registration starts no mode.
TEST_F(EndToEnd, RegisteringANewPlayerWritesTheDefaultFile)
{
    registerName(QStringLiteral("ひろし"));
    const QByteArray bytes = fileBytes(dir + QStringLiteral("/ひろし.dat"));
    const QByteArray horse = "0300a482ffffdc82ffff";
    const QByteArray expected = QByteArray::fromHex(
        "0500" "ffff" + QByteArray("0000").repeated(11) + "0000" "0000" "ffff" "90010000" "c8000000" "0100"
        "0300d082ffffeb82ffffb582ffff"
        "0200" + horse + "31000000" "00000000" "cdcc4c3f"
        "0300" + horse + "32000000" "00000000" "cdcc4c3f"
        "0400" + horse + "33000000" "00000000" "cdcc4c3f"
        + QByteArray("00000000" "00000000" "3f7e0500" "00000000" "0000000000000000").repeated(8));
    EXPECT_EQ(bytes.size(), 320);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(title->lstTitle()->currentItem()->text(), QStringLiteral("ひろし"));
    EXPECT_EQ(title->raceWindow(), nullptr);
}

// A name that could reach another folder or is no file name is refused before any file is
// touched, anywhere.
TEST_F(EndToEnd, AnUnsafeNameIsRefusedAndNoFileAppears)
{
    const QStringList before = filesUnder(root.path());
    registerName(QStringLiteral("../evil"));
    EXPECT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(filesUnder(root.path()), before);
    EXPECT_EQ(title->lstTitle()->count(), 0);
}

// A study race with one crash: the results show, then the records row, the review file and
// the data file are updated.
TEST_F(EndToEnd, AStudyRaceUpdatesRecordsReviewListAndDataFile)
{
    registerName(QStringLiteral("taro"));
    frmMain* w = launch(0);
    ASSERT_NE(w, nullptr);
    raceToTheEnd(w, true);
    ASSERT_EQ(raceEnds, 1);
    EXPECT_TRUE(modals.captions.contains(QStringLiteral("ピコリン！---【レースけっか】")));
    EXPECT_EQ(state.outcome.Wrong_Su, 0) << "a fresh race is prepared after the end";

    AppState reread;
    reread.session.UserNM = QStringLiteral("taro");
    reread.session.UserFile = dir + QStringLiteral("/taro.dat");
    reread.session.AppPath = dir + u'/';
    ASSERT_TRUE(Dat_Read(reread.session, reread.player));
    EXPECT_EQ(reread.player.Seiseki[1].Kaisu, 1);
    EXPECT_GT(reread.player.Seiseki[1].Best_Time, 0);
    EXPECT_LT(reread.player.Seiseki[1].Best_Time, kNoTime);
    EXPECT_EQ(reread.player.Seiseki[1].Juni_Su[1] + reread.player.Seiseki[1].Juni_Su[2]
                  + reread.player.Seiseki[1].Juni_Su[3] + reread.player.Seiseki[1].Juni_Su[4],
              1);
    ASSERT_TRUE(Wrg_Read(reread.review, reread.session));
    EXPECT_EQ(reread.review.WrongCnt, 1);
    w->close();
}

// Review mode clears the list when every stored sum is answered, and the race window then
// closes by itself, back to the title.
TEST_F(EndToEnd, ClearingTheReviewListClosesTheRaceWindow)
{
    registerName(QStringLiteral("taro"));
    state.session.UserFile = dir + QStringLiteral("/taro.dat");
    state.review.Wrg_File = dir + QStringLiteral("/taro.wrg");
    state.review.WrongQues = {QuesRec{}, QuesRec{7, 2, 9, QStringLiteral("7+2"), 0},
                              QuesRec{5, 3, 8, QStringLiteral("5+3"), 0}};
    state.review.WrongCnt = 2;
    ASSERT_TRUE(Wrg_Write(state.review));

    QPointer<frmMain> w = launch(2);
    ASSERT_NE(w, nullptr);
    raceToTheEnd(w, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(fileBytes(dir + QStringLiteral("/taro.wrg")), QByteArray(4, '\0'));
}

// A study high-score race enters the empty table, says so, and shows the table.
TEST_F(EndToEnd, AHighScoreRaceEntersTheTableAndShowsIt)
{
    registerName(QStringLiteral("taro"));
    frmMain* w = launch(3);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(state.questions.QuesCnt, 24);
    raceToTheEnd(w, false);
    ASSERT_EQ(raceEnds, 1);
    ASSERT_FALSE(prompter.shown.isEmpty());
    EXPECT_TRUE(prompter.shown.last().startsWith(QStringLiteral("おめでとう！|")));
    EXPECT_TRUE(modals.captions.contains(QStringLiteral("ピコリン！---ハイ・スコア【がくしゅうモード】")));
    store->sync();
    EXPECT_EQ(store->value(QStringLiteral("Setting/High_NM1")).toString(), QStringLiteral("taro"));
    EXPECT_EQ(store->value(QStringLiteral("Setting/High_NM2")).toString(), QStringLiteral("**********"));
    EXPECT_FALSE(store->contains(QStringLiteral("Setting/High_NM11")));
    w->close();
}

// The settings window's changes go through the data file: what OK applied is read back.
TEST_F(EndToEnd, SettingsRoundTripThroughTheDataFile)
{
    registerName(QStringLiteral("taro"));
    frmMain* w = launch(0);
    ASSERT_NE(w, nullptr);
    modals.then([](QWidget* dialog) {
        auto* lengths = dialog->findChild<QListWidget*>();
        ASSERT_NE(lengths, nullptr);
        lengths->setCurrentRow(1);
        for (QCheckBox* c : dialog->findChildren<QCheckBox*>())
            if (c->text() == QStringLiteral("たしざん２") || c->text() == QStringLiteral("かんいテンキーをつかう"))
                c->setChecked(true);
        QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
        for (QLineEdit* e : edits)
            if (e->text() == QStringLiteral("taro")) {
                e->selectAll();
                typeText(e, QStringLiteral("はやて"));
            }
        QPushButton* ok = buttonNamed(dialog, QStringLiteral("ＯＫ"));
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    QTest::mouseClick(test::child<QPushButton>(*w, QStringLiteral("cmdSettei")), Qt::LeftButton);
    EXPECT_TRUE(test::child<QWidget>(*w, QStringLiteral("picCommand"))->isVisible());

    AppState reread;
    reread.session.UserFile = dir + QStringLiteral("/taro.dat");
    ASSERT_TRUE(Dat_Read(reread.session, reread.player));
    EXPECT_EQ(reread.player.Set_Kyori, 10);
    EXPECT_EQ(reread.player.Set_Q_Syu[1], kOn);
    EXPECT_EQ(reread.player.Set_Q_Syu[2], kOn);
    EXPECT_EQ(reread.player.Set_Tenkey, kOn);
    EXPECT_EQ(reread.player.Own_NM, QStringLiteral("はやて"));
    EXPECT_EQ(state.params.Race_Kyori, 10);
    w->close();
}
