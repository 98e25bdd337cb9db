#include "shell/frm_title.h"

#include "common/app_path.h"
#include "common/look.h"
#include "widgets/picture_widget.h"
#include "drawing/paint.h"
#include "history/frm_history.h"
#include "history/history_messages.h"
#include "race/frm_main.h"
#include "records/high_scores.h"
#include "records/player_file.h"
#include "records/player_folder.h"
#include "records/record_messages.h"
#include "records/review_file.h"
#include "widgets/frm_about.h"
#include "shell/frm_nm_in.h"
#include "widgets/help_window.h"
#include "widgets/window_place.h"
#include "widgets/view_zoom.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cmath>
#include <optional>

namespace pako {

namespace {

struct ButtonSpec {
    const char16_t* caption;
    int left, top, width;
    std::optional<PlayMode> mode;  // none: not a mode button
};

const std::array<ButtonSpec, 7> kButtons = {{
    {u"がくしゅうモード(&C)", 120, 4800, 2325, PlayMode::Study},
    {u"ゲームモード(&M)", 2565, 4800, 2250, PlayMode::Game},
    {u"ふくしゅうモード(&F)", 4935, 4800, 2250, PlayMode::Review},
    {u"がくしゅう ﾊｲ･ｽｺｱ モード(&C)", 120, 5280, 2325, PlayMode::StudyHigh},
    {u"ゲーム ﾊｲ･ｽｺｱ モード(&C)", 2565, 5280, 2250, PlayMode::GameHigh},
    {u"りようしゃとうろく(&S)", 4935, 5280, 2250, std::nullopt},
    {u"おわり(&X)", 4935, 5760, 2250, std::nullopt},
}};

const QSize kClientSize(twips(7275), twips(6225));
const QRect kListRect = twipsRect(2040, 1680, 3600, 1680);

// Entries the list measures at once: more than the list shows, and a few milliseconds' work.
constexpr int kListBatch = 200;

}  // namespace

frmTitle::frmTitle(AppServices& services, QWidget* parent)
    : QMainWindow(parent), m_services(services), m_state(services.state)
{
    auto* client = new PictureWidget(this);
    client->setObjectName(QStringLiteral("titleBackground"));
    m_client = client;
    client->setFixedSize(kClientSize);
    setCentralWidget(client);

    // The prompt line: a white box with the text, not an input field.
    m_text1 = new QLabel(QStringLiteral("あなたの なまえ を えらんでね！"), client);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setTextFormat(Qt::PlainText);
    // 255 twips high from 1440 it would reach 15 twips (a pixel) into the list below, which
    // starts at 1680: the box ends where the list begins.
    m_text1->setGeometry(twipsRect(2040, 1440, 3600, 1680 - 1440));
    m_text1->setFont(gothicFont(12, true));
    m_text1->setAlignment(Qt::AlignCenter);
    m_text1->setAutoFillBackground(true);
    m_text1->setStyleSheet(QStringLiteral("background: white; color: black; border: 1px solid gray;"));

    m_list = new QListWidget(client);
    m_list->setGeometry(kListRect);
    m_list->setFont(gothicFont(20.25, true));
    m_list->setSortingEnabled(false);
    // Each entry is measured for its size before it can be shown: in a school's folder of
    // thousands of names, the list measures them a batch at a time once the window is up,
    // instead of all before the window shows. The list looks the same once all are measured.
    m_list->setLayoutMode(QListView::Batched);
    m_list->setBatchSize(kListBatch);
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { cmdtitle_Click(0); });

    QWidget* previous = m_list;
    for (size_t i = 0; i < kButtons.size(); ++i) {
        const ButtonSpec& b = kButtons[i];
        auto* button = new QPushButton(QString::fromUtf16(b.caption), client);
        button->setGeometry(twipsRect(b.left, b.top, b.width, 375));
        // Enter presses the button that has the focus, as Space does.
        button->setAutoDefault(true);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdtitle_Click(static_cast<int>(i)); });
        setTabOrder(previous, button);
        previous = button;
        m_buttons[i] = button;
    }

    // For parents: the progress notebook of the child selected in the list.
    QMenu* notes = menuBar()->addMenu(QStringLiteral("きろく(&K)"));
    QAction* progress = notes->addAction(kProgressName + QStringLiteral("(&G)"), this, &frmTitle::openProgress);
    progress->setObjectName(QStringLiteral("actProgress"));
    progress->setEnabled(m_services.history != nullptr);

    QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    help->addAction(QStringLiteral("操作説明(&H)"), this, &frmTitle::openHelp);
    help->addSeparator();
    help->addAction(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&V)"), this, &frmTitle::openAbout);

    m_timer1 = new QTimer(this);
    m_timer1->setInterval(1000);
    connect(m_timer1, &QTimer::timeout, this, &frmTitle::Timer1_Timer);
    m_timer1->start();

    if (m_services.zoom != nullptr) {
        m_services.zoom->addMenu(menuBar());
        connect(m_services.zoom, &ViewZoom::changed, this, [this] {
            applyWindowZoom();
            centreOnScreen(this);
        });
    }

    setWindowTitle(windowCaption(QStringLiteral("タイトル")));
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    applyWindowZoom();
}

// Every control and font at the zoom, from their 1x places; the background drawn anew at the
// screen's resolution in the colours it had.
void frmTitle::applyWindowZoom()
{
    applyZoom(this, m_services.zoom != nullptr ? m_services.zoom->zoom() : 1);
    adjustSize();
    if (m_lastScheme != 0 && isVisible())
        drawBackground();
}

void frmTitle::startUp(const QString& currentDir, const QString& folderProblem)
{
    m_state.session.AppPath = makeAppPath(currentDir);
    if (!folderProblem.isEmpty())
        showFolderProblem(folderProblem);
    adjustSize();
    centreOnScreen(this);
    setWindowTitle(windowCaption(QStringLiteral("タイトル")));
    if (!m_folderProblem) {
        // A game killed during a save may have left a reset half done or a temporary file.
        tidyPlayerFolder(m_state.session.AppPath);
        fillPlayerList();
    }
    m_state.session.Kankaku_Base = 400;
    Timer1_Timer();
    m_list->setFocus();
}

// The message stands in the empty list, where the child would look for a name; the folder
// follows for the grown-up who can fix it (the whole path in the tool tip).
void frmTitle::showFolderProblem(const QString& problem)
{
    m_list->clear();
    m_folderProblemText = problem;
    m_folderProblem = new QLabel(m_client);
    m_folderProblem->setObjectName(QStringLiteral("folderProblem"));
    m_folderProblem->setTextFormat(Qt::PlainText);
    m_folderProblem->setWordWrap(true);
    m_folderProblem->setAlignment(Qt::AlignCenter);
    m_folderProblem->setFont(gothicFont(10.5, true));
    m_folderProblem->setStyleSheet(QStringLiteral("color: #c00000; background: transparent;"));
    m_folderProblem->setGeometry(kListRect.adjusted(8, 6, -8, -6));
    m_folderProblem->raise();
    const QString folder = QDir::toNativeSeparators(QDir::cleanPath(m_state.session.AppPath));
    const QFontMetrics metrics(m_folderProblem->font());
    m_folderProblem->setText(problem + u'\n' + metrics.elidedText(folder, Qt::ElideMiddle, m_folderProblem->width()));
    m_folderProblem->setToolTip(folder);
    // laid out at 1x above, like every control, then zoomed with the window
    applyZoom(this, windowZoom(this));
}

QString frmTitle::helpDocument() const { return QDir(m_helpFolder).filePath(QStringLiteral("Pako_Rin.html")); }

// The list is the set of players' "*.dat" files, by name: stable from run to run, so a child
// finds their name where it was yesterday.
void frmTitle::fillPlayerList()
{
    m_list->clear();
    m_list->addItems(listPlayers(m_state.session.AppPath));
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

// The scheme changes every second, hidden or not (each tick takes its random number); the
// background is drawn only while the window shows, and when it shows again: a hidden title
// window under a race would otherwise paint a whole picture every second for nobody.
void frmTitle::Timer1_Timer()
{
    m_lastScheme = static_cast<int>(std::floor(m_services.rnd.Rnd() * 6)) + 1;
    if (m_lastScheme > 6)
        m_lastScheme = 6;
    if (isVisible())
        drawBackground();
}

void frmTitle::showEvent(QShowEvent* event)
{
    if (m_lastScheme != 0)
        drawBackground();
    QMainWindow::showEvent(event);
}

void frmTitle::drawBackground()
{
    const QSize size = m_client->devicePixelSize();
    if (m_background.size() != size)
        m_background = QImage(size, QImage::Format_RGB32);
    DrawBack(m_background, m_lastScheme, BackKind::Title, static_cast<double>(size.width()) / kClientSize.width());
    m_client->setImage(m_background);
}

bool frmTitle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            cmdtitle_Click(0);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmTitle::cmdtitle_Click(int index)
{
    if (index < 0 || index >= static_cast<int>(kButtons.size()))
        return;
    if (const std::optional<PlayMode> mode = kButtons[static_cast<size_t>(index)].mode) {
        launchMode(*mode);
        return;
    }
    if (index == 5)
        openRegistration();
    else
        close();
}

bool frmTitle::playerChosen()
{
    if (m_list->currentRow() >= 0 && m_list->currentItem())
        return true;
    m_services.prompter.exclamation(
        this, QStringLiteral("りようしゃ とうろく なし"),
        QStringLiteral(
            "りようしゃの なまえが とうろくされていません！りようしゃを とうろくしてから じっこうしてください！"));
    m_buttons[3]->setFocus();
    return false;
}

void frmTitle::openProgress()
{
    if (m_services.history == nullptr || !playerChosen())
        return;
    frmHistory progress(*m_services.history, m_list->currentItem()->text(), m_services.prompter, this);
    progress.exec();
}

void frmTitle::launchMode(PlayMode mode)
{
    if (!playerChosen())
        return;
    const QString name = m_list->currentItem()->text();
    m_state.session.Play_Mode = mode;
    m_state.session.UserFile = m_state.session.AppPath + name + QStringLiteral(".dat");
    m_state.session.UserNM = name;

    // A file that cannot be read leaves everything in memory as it was and opens no race.
    if (!Dat_Read(m_state.session, m_state.player)) {
        m_services.prompter.exclamation(this, kDataErrorTitle, kDataReadErrorText);
        return;
    }
    if (mode == PlayMode::Study || mode == PlayMode::Review) {
        if (!Wrg_Read(m_state.review, m_state.session)) {
            m_services.prompter.exclamation(this, kDataErrorTitle, kReviewReadErrorText);
            // A list that is there but cannot be read would be saved over after the next race,
            // and the missed sums in it lost; only a list that could not be created is no loss.
            if (QFileInfo::exists(m_state.review.Wrg_File))
                return;
        }
        if (mode == PlayMode::Review && m_state.review.WrongCnt == 0) {
            m_services.prompter.exclamation(this, kReviewEmptyTitle, kReviewEmptyText);
            return;
        }
    } else if (mode == PlayMode::StudyHigh || mode == PlayMode::GameHigh) {
        High_Read(m_state.high, m_services.highStore, mode);
    }

    hide();
    auto* race = new frmMain(m_services, this);
    m_raceWindow = race;
    race->show();
}

void frmTitle::selectPlayer(const QString& name, bool append)
{
    if (append)
        m_list->addItem(name);
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->text() == name) {
            m_list->setCurrentRow(i);
            break;
        }
    }
}

void frmTitle::openRegistration()
{
    // Without a folder that takes files a name could not be kept; say so rather than let the
    // registration fail at its end.
    if (m_folderProblem) {
        m_services.prompter.exclamation(this, kDataErrorTitle, m_folderProblemText);
        return;
    }
    frmNM_IN dialog(m_state.session, m_state.player, m_services.prompter, this);
    if (dialog.exec() == QDialog::Accepted)
        selectPlayer(dialog.registeredName(), dialog.wasNew());
}

void frmTitle::openHelp() { showHelp(this, m_helpFolder, m_services.prompter); }

void frmTitle::openAbout()
{
    frmAbout about(m_services.rnd, this);
    about.exec();
}

}  // namespace pako
