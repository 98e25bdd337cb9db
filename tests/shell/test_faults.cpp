// The whole game, from the title window, when the disk or the settings store is against it, and
// with names that look like markup. Whatever happens, the child gets a clear message where it
// matters, the files saved before stay as they were, nothing appears or disappears in the
// folders, and the game goes on being usable.
#include "widgets/message_box_prompter.h"
#include "common/random.h"
#include "common/services.h"
#include "race/frm_main.h"
#include "simulation/race_autopilot.h"
#include "records/player_file.h"
#include "records/record_messages.h"
#include "records/review_file.h"
#include "settings/settings_record.h"
#include "shell/frm_nm_in.h"
#include "shell/frm_title.h"
#include "tests/records/record_fixtures.h"
#include "tests/support/fakes.h"
#include "tests/support/find_child.h"
#include "tests/support/modal_driver.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <map>
#include <memory>

using namespace pako;
using pako::test::fileBytes;
using pako::test::putFileBytes;

namespace {

constexpr int kStudy = 0, kGame = 1, kReview = 2, kHighStudy = 3;

constexpr QFile::Permissions kOpenForAll = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
constexpr QFile::Permissions kReadOnlyForAll =
    QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

// Every path under a folder with its content's hash ("dir" for a folder, "other" for anything
// that is neither folder nor regular file).
std::map<QString, QByteArray> listing(const QString& root)
{
    std::map<QString, QByteArray> all;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // Only regular files are opened: a named pipe would wait for a writer.
        all[QDir(root).relativeFilePath(path)] = info.isDir() ? QByteArray("dir")
            : !info.isFile()                                  ? QByteArray("other")
                             : QCryptographicHash::hash(fileBytes(path), QCryptographicHash::Sha256).toHex();
    }
    return all;
}

QStringList describe(const std::map<QString, QByteArray>& l)
{
    QStringList out;
    for (const auto& [path, what] : l)
        out << path + u' ' + QString::fromLatin1(what.left(12));
    return out;
}

QString message(const QString& title, const QString& text) { return title + u'|' + text; }

// The title window over a working folder "play/" inside a temporary root, with the high-score
// store in "config/" beside it (or wherever a test puts it), fakes for the outside world, and
// every modal window answered by the driver.
struct Game : ::testing::Test {
    int raceEnds = 0;  // how often a race window said its race was over
    QTemporaryDir root;
    QString play;
    QString storePath;
    AppState state;
    SeededRandom rnd{7};
    test::FakeClock clock;
    test::RecordingSound sound;
    test::FakePrompter prompter;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<frmTitle> title;
    test::ModalDriver modals;

    void SetUp() override
    {
        play = root.filePath(QStringLiteral("play"));
        QDir().mkpath(play);
        QDir().mkpath(root.filePath(QStringLiteral("config")));
        storePath = root.filePath(QStringLiteral("config/store.ini"));
    }
    void TearDown() override
    {
        title.reset();
        store.reset();
    }

    QString path(const QString& name) const { return play + u'/' + name; }

    // A player with a data file (one race run) and a review list of `missed` sums.
    void addPlayer(const QString& name, int missed = 2)
    {
        AppState s;
        s.session.AppPath = play + u'/';
        s.session.UserNM = name;
        s.session.UserFile = path(name + QStringLiteral(".dat"));
        Dat_Default(s.player, s.session);
        s.player.Seiseki[1].Kaisu = 1;
        s.player.Seiseki[1].Best_Time = 4321;
        ASSERT_TRUE(Dat_Write(s.session, s.player));
        s.review.Wrg_File = path(name + QStringLiteral(".wrg"));
        for (int i = 1; i <= missed; ++i)
            s.review.WrongQues.push_back(
                QuesRec{int16_t(i), 2, int16_t(i + 2), QString::number(i) + QStringLiteral("+2"), 0});
        s.review.WrongCnt = missed;
        ASSERT_TRUE(Wrg_Write(s.review));
    }

    void start()
    {
        store = std::make_unique<QSettings>(storePath, QSettings::IniFormat);
        services = std::make_unique<AppServices>(AppServices{state, rnd, clock, sound, prompter, *store});
        title = std::make_unique<frmTitle>(*services);
        title->startUp(play);
        title->show();
    }

    void select(const QString& name)
    {
        const QList<QListWidgetItem*> found = title->lstTitle()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        title->lstTitle()->setCurrentItem(found.front());
    }

    frmMain* launch(const QString& name, int button)
    {
        select(name);
        title->cmdtitle_Click(button);
        auto* w = qobject_cast<frmMain*>(title->raceWindow());
        if (w)
            QObject::connect(w, &frmMain::raceOver, [this] { ++raceEnds; });
        return w;
    }

    // An autopilot child at the keys, every answer right, until the end of the race has run.
    void race(frmMain* w)
    {
        w->cmdStart_Click();
        while (w->engine().race().Race_State == Countdown) {
            clock.advance(1000);
            w->Timer2_Timer();
        }
        SeededRandom pilotRnd(99);
        RaceAutopilot pilot(w->engine(), state, pilotRnd, 1.0);
        QPointer<frmMain> alive(w);
        const int endsBefore = raceEnds;
        for (int tick = 0; tick < 20000 && alive && raceEnds == endsBefore; ++tick) {
            pilot.beforeTick();
            clock.advance(30);
            w->Timer1_Timer();
        }
        ASSERT_TRUE(alive.isNull() || raceEnds == endsBefore + 1)
            << "race not over: " << (alive ? raceEnds : -1) << " ends, " << w->engine().race().D_Time.toStdString();
    }
};

// Whether a read-only folder holds against this process (as root it would not, unless the
// file-system user can be changed).
bool readOnlyFoldersHold(const QString& readOnlyFolder)
{
    test::OrdinaryUserPermissions asUser;
    QFile probe(readOnlyFolder + QStringLiteral("/probe"));
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        return false;
    }
    return true;
}

// Every label of a window whose text Qt would take for markup shows it as plain text.
void expectPlainLabels(const QWidget* window)
{
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (Qt::mightBeRichText(label->text())) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText)
                << window->windowTitle().toStdString() << ": " << label->objectName().toStdString() << " shows "
                << label->text().toStdString();
        }
    }
}

QStringList labelTexts(const QWidget* window)
{
    QStringList texts;
    for (const QLabel* label : window->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

QStringList cellTexts(const QWidget* window)
{
    QStringList texts;
    for (const QTableWidget* grid : window->findChildren<QTableWidget*>()) {
        for (int r = 0; r < grid->rowCount(); ++r) {
            for (int c = 0; c < grid->columnCount(); ++c) {
                if (const QTableWidgetItem* item = grid->item(r, c))
                    texts << item->text();
            }
        }
    }
    return texts;
}

}  // namespace

// Between the listing and the press of a mode button the data file goes away, becomes a
// folder or a named pipe, or is cut short: no race opens, the child is told the data cannot be
// read, nothing in the folder changes (no review file is made for the missing player), and
// another player can still play.
TEST_F(Game, ADataFileThatIsNoLongerReadableOpensNoRace)
{
    struct Case {
        const char* what;
        std::function<void(const QString&)> spoil;
    };
    const Case cases[] = {
        {"deleted", [](const QString& file) { QFile::remove(file); }},
        {"a folder",
         [](const QString& file) {
             QFile::remove(file);
             QDir().mkpath(file + QStringLiteral("/inside"));
         }},
        {"a named pipe",
         [](const QString& file) {
             QFile::remove(file);
             mkfifo(QFile::encodeName(file).constData(), 0600);
         }},
        {"cut short", [](const QString& file) { putFileBytes(file, fileBytes(file).left(100)); }},
    };
    addPlayer(QStringLiteral("jiro"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        addPlayer(QStringLiteral("taro"));
        QFile::remove(path(QStringLiteral("taro.wrg")));
        start();
        c.spoil(path(QStringLiteral("taro.dat")));
        const auto before = listing(root.path());
        prompter.shown.clear();

        for (int button : {kStudy, kGame, kReview, kHighStudy}) {
            EXPECT_EQ(launch(QStringLiteral("taro"), button), nullptr) << "button " << button;
            EXPECT_TRUE(title->isVisible());
        }
        EXPECT_EQ(prompter.shown, QStringList(4, message(kDataErrorTitle, kDataReadErrorText)));
        EXPECT_EQ(describe(listing(root.path())), describe(before));

        frmMain* w = launch(QStringLiteral("jiro"), kGame);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(state.session.UserNM, QStringLiteral("jiro"));
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        title.reset();
        QDir(path(QStringLiteral("taro.dat"))).removeRecursively();
        QFile::remove(path(QStringLiteral("taro.dat")));
    }
}

// A review list that is there but cannot be read (a folder or a named pipe in its place) keeps
// study and review mode closed with a message: a study race would otherwise save its new list
// over the old one. Game mode still plays.
TEST_F(Game, AReviewListThatCannotBeReadIsNeverSavedOver)
{
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "named pipe" : "folder");
        addPlayer(QStringLiteral("taro"));
        const QString wrg = path(QStringLiteral("taro.wrg"));
        QFile::remove(wrg);
        if (pipe)
            ASSERT_EQ(mkfifo(QFile::encodeName(wrg).constData(), 0600), 0);
        else
            ASSERT_TRUE(QDir().mkpath(wrg + QStringLiteral("/missed sums")));
        start();
        const auto before = listing(root.path());
        prompter.shown.clear();

        EXPECT_EQ(launch(QStringLiteral("taro"), kStudy), nullptr);
        EXPECT_EQ(launch(QStringLiteral("taro"), kReview), nullptr);
        EXPECT_EQ(prompter.shown, QStringList(2, message(kDataErrorTitle, kReviewReadErrorText)));
        EXPECT_EQ(describe(listing(root.path())), describe(before));

        frmMain* w = launch(QStringLiteral("taro"), kGame);
        ASSERT_NE(w, nullptr);
        race(w);
        EXPECT_EQ(prompter.shown.size(), 2);  // the game race saved without a word
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        title.reset();
        QDir(wrg).removeRecursively();
        QFile::remove(wrg);
    }
}

// A review file that is there but not whole (an empty file, a damaged count, a damaged entry)
// is refused like an unreadable one: study and review stay closed with the message, and no race
// of any mode ever saves over it, so the missed sums in it wait for someone to mend the file.
TEST_F(Game, AReviewFileThatIsNotWholeIsNeverSavedOver)
{
    addPlayer(QStringLiteral("taro"), 3);
    const QString wrg = path(QStringLiteral("taro.wrg"));
    const QByteArray intact = fileBytes(wrg);  // three sums: entries at 4, 24 and 44
    struct Row {
        const char* what;
        QByteArray bytes;
    };
    const Row rows[] = {
        {"an empty file", QByteArray()},
        {"count -1, the sums intact", QByteArray(intact).replace(0, 4, test::hex("FF FF FF FF"))},
        {"count 0x80000003", QByteArray(intact).replace(0, 4, test::hex("03 00 00 80"))},
        {"count 5 for three sums", QByteArray(intact).replace(0, 4, test::hex("05 00 00 00"))},
        {"a negative text length in sum 2", QByteArray(intact).replace(24 + 6, 2, test::hex("FF FF"))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(putFileBytes(wrg, row.bytes));
        start();
        prompter.shown.clear();

        // study and review stay closed; should one open, a race in it shows what it would do
        for (const int mode : {kStudy, kReview}) {
            if (frmMain* opened = launch(QStringLiteral("taro"), mode)) {
                ADD_FAILURE() << (mode == kStudy ? "study" : "review") << " mode opened";
                race(opened);
                if (title->raceWindow())
                    title->raceWindow()->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
        EXPECT_EQ(prompter.shown, QStringList(2, message(kDataErrorTitle, kReviewReadErrorText)));

        frmMain* w = launch(QStringLiteral("taro"), kGame);
        ASSERT_NE(w, nullptr);
        race(w);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(QString::fromLatin1(fileBytes(wrg).toHex(' ')), QString::fromLatin1(row.bytes.toHex(' ')));
        title.reset();
    }
}

// A working folder the game may only read: players can still be chosen and races run, but
// every save after a race and every registration tells the child it could not be saved, and
// no file in the folder changes.
TEST_F(Game, AReadOnlyWorkingFolderKeepsEveryFileAndSaysSo)
{
    addPlayer(QStringLiteral("taro"));
    QFile::remove(path(QStringLiteral("taro.wrg")));
    QFile::setPermissions(root.path(), kOpenForAll);
    QFile::setPermissions(root.filePath(QStringLiteral("config")), kOpenForAll);
    ASSERT_TRUE(QFile::setPermissions(play, kReadOnlyForAll));
    if (!readOnlyFoldersHold(play))
        GTEST_SKIP() << "file permissions do not hold for this process";
    const auto before = listing(play);
    {
        test::OrdinaryUserPermissions asUser;
        start();

        // A study race: the new review list cannot be made at the start (nothing is lost, so
        // the race goes on), and neither list nor records can be saved at the end.
        frmMain* w = launch(QStringLiteral("taro"), kStudy);
        ASSERT_NE(w, nullptr);
        race(w);
        EXPECT_EQ(prompter.shown,
                  (QStringList{message(kDataErrorTitle, kReviewReadErrorText),
                               message(kDataErrorTitle, kReviewWriteErrorText),
                               message(kDataErrorTitle, kDataWriteErrorText)}));
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Registration writes nothing and adds no one to the list.
        prompter.shown.clear();
        modals.then([](QWidget* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            edit->setText(QStringLiteral("hanako"));
            auto* registration = qobject_cast<frmNM_IN*>(dialog);
            ASSERT_NE(registration, nullptr);
            registration->cmdNM_IN_Click(0);
            EXPECT_TRUE(dialog->isVisible());  // the name stays typed for another try
            dialog->close();
        });
        title->cmdtitle_Click(5);
        EXPECT_EQ(prompter.shown, QStringList{message(kDataErrorTitle, kDataWriteErrorText)});
        EXPECT_EQ(title->lstTitle()->count(), 1);
        title.reset();
        store.reset();
    }
    QFile::setPermissions(play, kOpenForAll);
    EXPECT_EQ(describe(listing(play)), describe(before));
}

// The disk fills up while the records are saved after a race: the child is told, and the data
// file and the review list keep their old bytes, with no half-written file left beside them.
TEST_F(Game, ADiskThatFillsUpDuringTheSaveKeepsTheOldFiles)
{
    addPlayer(QStringLiteral("taro"), 8);
    start();
    frmMain* w = launch(QStringLiteral("taro"), kStudy);
    ASSERT_NE(w, nullptr);
    const auto before = listing(root.path());
    {
        test::FileSizeLimit disk(64);  // both files are larger
        race(w);
    }
    EXPECT_EQ(
        prompter.shown,
        (QStringList{message(kDataErrorTitle, kReviewWriteErrorText), message(kDataErrorTitle, kDataWriteErrorText)}));
    EXPECT_EQ(describe(listing(root.path())), describe(before));
    w->close();
}

// Garbage in every key of both high-score tables: the table reads as ten empty slots, the race
// window opens, the first race enters slot 1 and the table saved is clean; the other table's
// keys are left as they were.
TEST_F(Game, GarbageInEveryHighScoreKeyLeavesTheGameUsable)
{
    addPlayer(QStringLiteral("taro"));
    const QString garbage[] = {QStringLiteral("abc"),
                               QStringLiteral("-5"),
                               QStringLiteral("1e9"),
                               QStringLiteral("99999999999"),
                               QString(),
                               QStringLiteral("<b>7</b>"),
                               QStringLiteral("2024/13/45 99:99:99"),
                               QStringLiteral("１２３")};
    {
        QSettings raw(storePath, QSettings::IniFormat);
        int n = 0;
        for (int k = 1; k <= 20; ++k) {
            for (const char* key : {"High_NM", "High_YMD", "High_Time"})
                raw.setValue(QStringLiteral("Setting/%1%2").arg(QLatin1String(key)).arg(k), garbage[n++ % 8]);
        }
    }
    start();
    frmMain* w = launch(QStringLiteral("taro"), kHighStudy);
    ASSERT_NE(w, nullptr);
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(state.high.High[static_cast<size_t>(i)], HighRec{}) << "slot " << i;

    const QString gameTableKey = QStringLiteral("Setting/High_Time14");
    const QString gameTableValue = store->value(gameTableKey).toString();
    race(w);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.front(), message(kHighEnteredTitle, kHighEnteredText));
    store->sync();
    QSettings back(storePath, QSettings::IniFormat);
    EXPECT_EQ(back.value(QStringLiteral("Setting/High_NM1")).toString(), QStringLiteral("taro"));
    EXPECT_EQ(back.value(QStringLiteral("Setting/High_Time2")).toString(), QStringLiteral("359999"));
    EXPECT_EQ(back.value(gameTableKey).toString(), gameTableValue);
    w->close();
}

// A settings store that cannot be written (its folder is a file): the race still enters the
// table in memory and shows it, and the child is told that the table was not saved.
TEST_F(Game, AHighScoreTableThatCannotBeSavedIsReported)
{
    addPlayer(QStringLiteral("taro"));
    ASSERT_TRUE(putFileBytes(root.filePath(QStringLiteral("config/not a folder")), "x"));
    storePath = root.filePath(QStringLiteral("config/not a folder/store.ini"));
    start();
    const auto before = listing(root.path());
    frmMain* w = launch(QStringLiteral("taro"), kHighStudy);
    ASSERT_NE(w, nullptr);
    race(w);
    EXPECT_EQ(
        prompter.shown,
        (QStringList{message(kHighEnteredTitle, kHighEnteredText), message(kDataErrorTitle, kHighWriteErrorText)}));
    EXPECT_EQ(state.high.High[1].High_NM, QStringLiteral("taro"));
    EXPECT_EQ(describe(listing(root.path())), describe(before));
    w->close();
}

// A store file QSettings cannot parse (hand-edited, or damaged) is still saved by a
// high-score race, and the child is not told otherwise: no "not saved" message, and the table
// on the disk is the one the race made, the entry it could read moved down.
TEST_F(Game, AStoreThatDidNotParseIsSavedWithoutAFalseMessage)
{
    addPlayer(QStringLiteral("taro"));
    ASSERT_TRUE(putFileBytes(storePath, "[Setting\nHigh_NM1=old\nno equals sign here\n"));
    start();
    ASSERT_NE(store->status(), QSettings::NoError);
    frmMain* w = launch(QStringLiteral("taro"), kHighStudy);
    ASSERT_NE(w, nullptr);
    race(w);
    EXPECT_FALSE(prompter.shown.contains(message(kDataErrorTitle, kHighWriteErrorText)))
        << prompter.shown.join(u'\n').toStdString();
    QSettings back(storePath, QSettings::IniFormat);
    EXPECT_EQ(back.status(), QSettings::NoError);
    EXPECT_EQ(back.value(QStringLiteral("Setting/High_NM1")).toString(), QStringLiteral("taro"));
    EXPECT_EQ(back.value(QStringLiteral("Setting/High_NM2")).toString(), QStringLiteral("old"));
    w->close();
}

// Names are data: a player file, a horse or a high-score entry named like markup shows its
// characters as they are, in the player list, the settings window, the results grid and the
// message boxes, and nothing of it is ever rendered as bold text or a picture.
TEST_F(Game, NamesThatLookLikeMarkupShowAsPlainText)
{
    // A player's name cannot hold "<" or ">" (registration refuses them, and the list shows
    // no file registration would refuse), but an entity can pass for markup all the same.
    const QString player = QStringLiteral("&lt;img src=x.png&gt;");
    const QString own = QStringLiteral("<b>x</b>");
    const QString etc = QStringLiteral("<i>&lt;うま&gt;</i>");
    addPlayer(player);
    {
        AppState s;
        s.session.UserFile = path(player + QStringLiteral(".dat"));
        ASSERT_TRUE(Dat_Read(s.session, s.player));
        s.player.Own_NM = own;
        s.player.Etc_NM[1] = etc;
        ASSERT_TRUE(Dat_Write(s.session, s.player));
    }
    start();
    ASSERT_EQ(title->lstTitle()->count(), 1);
    EXPECT_EQ(title->lstTitle()->item(0)->text(), player);
    expectPlainLabels(title.get());

    frmMain* w = launch(player, kStudy);
    ASSERT_NE(w, nullptr);
    expectPlainLabels(w);

    QStringList shownInSettings;
    modals.then([&shownInSettings](QWidget* dialog) {
        expectPlainLabels(dialog);
        shownInSettings = labelTexts(dialog);
        dialog->close();
    });
    w->cmdSettei_Click();
    EXPECT_TRUE(shownInSettings.contains(own));
    EXPECT_TRUE(shownInSettings.contains(etc));

    QStringList shownInResults;
    modals.then([&shownInResults](QWidget* dialog) {
        expectPlainLabels(dialog);
        shownInResults = cellTexts(dialog) + labelTexts(dialog);
        dialog->close();
    });
    race(w);
    EXPECT_TRUE(shownInResults.contains(own));
    EXPECT_TRUE(shownInResults.contains(etc));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The high-score table of the study challenge, with the horse's name in slot 1.
    frmMain* high = launch(player, kHighStudy);
    ASSERT_NE(high, nullptr);
    QStringList shownInTable;
    modals.then([&shownInTable](QWidget* dialog) {
        expectPlainLabels(dialog);
        shownInTable = cellTexts(dialog);
        dialog->close();
    });
    race(high);
    EXPECT_TRUE(shownInTable.contains(own));
    high->close();

    // The real message box, with a name in its text.
    QString boxText;
    Qt::TextFormat boxFormat = Qt::AutoText;
    modals.then([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxText = box->text();
            boxFormat = box->textFormat();
        }
        modal->close();
    });
    MessageBoxPrompter().exclamation(title.get(), own, own + QStringLiteral(" <img src=x.png>"));
    EXPECT_EQ(boxText, own + QStringLiteral(" <img src=x.png>"));
    EXPECT_EQ(boxFormat, Qt::PlainText);
}
