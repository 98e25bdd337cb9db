#include "race/frm_main.h"

#include "common/look.h"
#include "history/frm_history.h"
#include "history/history_messages.h"
#include "history/history_store.h"
#include "history/race_history.h"
#include "widgets/clock_label.h"
#include "widgets/picture_widget.h"
#include "common/time_text.h"
#include "race/race_keys.h"
#include "records/frm_result.h"
#include "records/high_scores.h"
#include "records/player_file.h"
#include "records/race_end.h"
#include "records/record_messages.h"
#include "records/review_file.h"
#include "settings/frm_settei.h"
#include "widgets/frm_about.h"
#include "widgets/help_window.h"
#include "widgets/view_zoom.h"
#include "common/zoom.h"
#include "widgets/window_place.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTimer>

#include <type_traits>

namespace pako {

namespace {

const QSize kClientSize(twips(7335), twips(7095));

// A text box that only shows text: a framed white label, always plain text.
// A white box with a sunken frame and black text: the race window's labels and its clock.
template <typename Label>
Label* textBox(Label* label, const QRect& geometry, const QFont& font, const QString& text = {},
               Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    label->setText(text);
    if constexpr (std::is_same_v<Label, QLabel>)
        label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    label->setFont(font);
    label->setAlignment(align);
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(pal);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMargin(1);
    return label;
}

QLabel* textBox(QWidget* parent, const QRect& geometry, const QFont& font, const QString& text = {},
                Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    return textBox(new QLabel(parent), geometry, font, text, align);
}

QPushButton* button(QWidget* parent, const QString& caption, const QRect& geometry, const QFont& font)
{
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(geometry);
    b->setFont(font);
    // Enter presses the button that has the focus ("スタート" after each race), as Space does;
    // the window's own keys are taken before the button sees them.
    b->setAutoDefault(true);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QString modeCaption(PlayMode mode)
{
    switch (mode) {
    case PlayMode::Study: return QStringLiteral("がくしゅうモード");
    case PlayMode::Review: return QStringLiteral("ふくしゅうモード");
    case PlayMode::StudyHigh: return QStringLiteral("がくしゅう ハイ・スコアチャレンジモード");
    case PlayMode::Game: return QStringLiteral("ゲームモード");
    case PlayMode::GameHigh: return QStringLiteral("ゲーム ハイ・スコアチャレンジモード");
    }
    return {};
}

}  // namespace

frmMain::frmMain(AppServices& services, QWidget* titleWindow)
    : QMainWindow(titleWindow, Qt::Window), m_services(services), m_state(services.state), m_title(titleWindow)
{
    setAttribute(Qt::WA_DeleteOnClose);
    m_engine = std::make_unique<RaceEngine>(m_state, services.rnd, services.clock, services.sound);

    buildLayout();

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setTimerType(Qt::PreciseTimer);
    m_timer1->setInterval(30);
    connect(m_timer1, &QTimer::timeout, this, &frmMain::Timer1_Timer);
    m_timer2 = new QTimer(this);
    m_timer2->setObjectName(QStringLiteral("Timer2"));
    m_timer2->setTimerType(Qt::PreciseTimer);
    connect(m_timer2, &QTimer::timeout, this, &frmMain::Timer2_Timer);

    // Opening: constants, cells, the race parameters of the mode, the first race, the cheer.
    setWindowTitle(kProductTitle + QStringLiteral("---【") + modeCaption(m_state.session.Play_Mode)
                   + QStringLiteral("】"));
    applyModeLayout();
    m_engine->setObserver(this);
    m_engine->openWindow();
    refreshIndicators();
    showState();

    if (m_services.zoom != nullptr) {
        m_services.zoom->addMenu(menuBar());
        connect(m_services.zoom, &ViewZoom::changed, this, [this] {
            if (!m_filling) {
                applyScale(windowZoomStep());
                centreOnScreen(this);
            }
        });
    }
    auto* fullScreen = new QAction(QStringLiteral("ぜんがめん"), this);
    fullScreen->setObjectName(QStringLiteral("fullScreen"));
    fullScreen->setShortcut(QKeySequence(Qt::Key_F11));
    connect(fullScreen, &QAction::triggered, this, [this] { setFullScreen(!isFullScreen()); });
    addAction(fullScreen);
    auto* leave = new QAction(this);
    leave->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(leave, &QAction::triggered, this, [this] {
        if (isFullScreen())
            setFullScreen(false);
    });
    addAction(leave);

    applyScale(windowZoomStep());
    centreOnScreen(this);
    qApp->installEventFilter(this);
    m_cmdStart->setFocus();
}

int frmMain::windowZoomStep() const { return m_services.zoom != nullptr ? m_services.zoom->zoom() : 1; }

// Lays the window out at a scale: every control and font (from the 1x tables), the picture at
// the screen's resolution, the gauges and the swatch drawn anew. The race goes on as it was.
void frmMain::applyScale(double scale)
{
    if (scale == m_scale && m_picGWork->devicePixelSize() == m_scene.frameSize())
        return;
    m_scale = scale;
    applyZoom(this, scale);
    if (!m_filling) {
        m_stage->setFixedSize(m_client->size());
        adjustSize();
    }
    m_scene.setScale(scale * devicePixelRatioF());
    m_speedImage = QImage(m_dSpeed->devicePixelSize(), QImage::Format_RGB32);
    m_kyoriImage = QImage(m_dKyori->devicePixelSize(), QImage::Format_RGB32);
    m_speedImage.fill(Qt::black);
    m_kyoriImage.fill(Qt::black);
    refreshIndicators();
    Draw_Race();
    Draw_Speed();
    Draw_Kyori();
}

// The layout at the largest scale that shows it whole on the stage, centred.
void frmMain::layoutStage()
{
    if (!m_filling)
        return;
    applyScale(fillingScale(m_stage->size(), kClientSize));
    m_client->move((m_stage->width() - m_client->width()) / 2, (m_stage->height() - m_client->height()) / 2);
}

void frmMain::setFullScreen(bool on)
{
    if (on == isFullScreen())
        return;
    if (on) {
        m_filling = true;
        m_stage->setMinimumSize(0, 0);
        m_stage->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        showFullScreen();
    } else {
        m_filling = false;
        showNormal();
        m_client->move(0, 0);
        applyScale(windowZoomStep());
        centreOnScreen(this);
    }
}

void frmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // a maximise the desktop offers fills the screen the way full screen does
    if (isMaximized() && !m_filling) {
        m_filling = true;
        m_stage->setMinimumSize(0, 0);
        m_stage->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

frmMain::~frmMain()
{
    qApp->removeEventFilter(this);
    m_engine->setObserver(nullptr);
}

void frmMain::buildLayout()
{
    m_stage = new QWidget(this);
    m_stage->setObjectName(QStringLiteral("stage"));
    m_stage->setAutoFillBackground(true);
    QPalette pal = m_stage->palette();
    pal.setColor(QPalette::Window, QColor(0, 255, 0));
    m_stage->setPalette(pal);
    setCentralWidget(m_stage);
    auto* client = new QWidget(m_stage);
    client->setObjectName(QStringLiteral("client"));
    client->setGeometry(QRect(QPoint(0, 0), kClientSize));
    m_client = client;

    m_picGWork = new PictureWidget(client);
    m_picGWork->setObjectName(QStringLiteral("picGWork"));
    m_picGWork->setGeometry(0, 0, kPictureWidth, kPictureHeight);

    textBox(client, twipsRect(1560, 4920, 1575, 225), gothicFont(9.75, true), QStringLiteral("あなたのうま"));
    m_dUmaColor = new PictureWidget(client);
    m_dUmaColor->setGeometry(twipsRect(2520, 5160, 615, 300));
    m_dUmaCourse = textBox(client, twipsRect(1560, 5160, 945, 315), gothicFont(15.75, true));
    m_dUmaCourse->setObjectName(QStringLiteral("D_Uma_Course"));

    const QFont big = gothicFont(18);
    textBox(client, twipsRect(135, 5025, 420, 420), big, QStringLiteral("○"), Qt::AlignCenter);
    m_dRightSu = textBox(client, twipsRect(600, 4950, 855, 480), big, {}, Qt::AlignRight | Qt::AlignVCenter);
    m_dRightSu->setObjectName(QStringLiteral("D_Right_Su"));
    textBox(client, twipsRect(120, 5535, 420, 420), big, QStringLiteral("×"), Qt::AlignCenter);
    m_dWrongSu = textBox(client, twipsRect(600, 5460, 855, 480), big, {}, Qt::AlignRight | Qt::AlignVCenter);
    m_dWrongSu->setObjectName(QStringLiteral("D_Wrong_Su"));

    m_dQues = textBox(client, twipsRect(3480, 4920, 2175, 735), gothicFont(30, true), {}, Qt::AlignCenter);
    m_dQues->setObjectName(QStringLiteral("D_Ques"));
    m_lEqual =
        textBox(client, twipsRect(5700, 4920, 405, 720), gothicFont(36, true), QStringLiteral("="), Qt::AlignCenter);
    m_lEqual->setObjectName(QStringLiteral("L_Equal"));
    m_dInkey = textBox(client, twipsRect(6120, 4920, 855, 735), gothicFont(30, true), {}, Qt::AlignCenter);
    m_dInkey->setObjectName(QStringLiteral("D_INKEY"));

    textBox(client, twipsRect(1680, 5490, 1350, 195), gothicFont(9, true), QStringLiteral("タイム"));
    // the race clock changes on every tick: only its changed characters are painted
    m_dTime =
        textBox(new ClockLabel(client), twipsRect(1680, 5685, 1350, 315), gothicFont(11.25, true), {}, Qt::AlignCenter);
    m_dTime->setObjectName(QStringLiteral("D_Time"));

    textBox(client, twipsRect(105, 6180, 840, 225), gothicFont(9, true), QStringLiteral("スピード"));
    m_dSpeed = new PictureWidget(client);
    m_dSpeed->setObjectName(QStringLiteral("D_Speed"));
    m_dSpeed->setGeometry(twipsRect(960, 6120, 2400, 255));
    textBox(client, twipsRect(105, 6750, 840, 225), gothicFont(9, true), QStringLiteral("きょり"));
    m_dKyori = new PictureWidget(client);
    m_dKyori->setObjectName(QStringLiteral("D_Kyori"));
    m_dKyori->setGeometry(twipsRect(960, 6720, 2400, 255));

    const int cyuTop[] = {0, 5880, 6120, 6360};
    const char16_t* cyuText[] = {u"", u"←キーでスピードアップ", u"→キーでスヒードダウン", u""};
    for (int i = 1; i <= 3; ++i)
        m_cyu[static_cast<size_t>(i)] = textBox(client, twipsRect(3480, cyuTop[i], 2235, 240), gothicFont(9.75, true),
                                                QString::fromUtf16(cyuText[i]));
    for (int i = 1; i <= 3; ++i)
        m_cyu[static_cast<size_t>(i)]->setObjectName(QStringLiteral("Cyu%1").arg(i));
    // The study-mode hint is a long sentence: it wraps into the space below instead of being cut.
    m_cyu[3]->setGeometry(twipsRect(3480, 6360, 2235, 680));
    m_cyu[3]->setWordWrap(true);
    m_cyu[3]->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    buildKeypad();

    const QFont buttonFont = gothicFont(9);
    m_cmdStart = button(client, QStringLiteral("スタート"), twipsRect(5880, 5760, 1350, 300), buttonFont);
    m_cmdSettei = button(client, QStringLiteral("せってい"), twipsRect(5880, 6090, 1350, 300), buttonFont);
    m_cmdSeiseki = button(client, QStringLiteral("せいせき"), twipsRect(5880, 6420, 1350, 300), buttonFont);
    m_cmdEnd = button(client, QStringLiteral("おわり"), twipsRect(5880, 6750, 1350, 300), buttonFont);
    m_cmdStart->setObjectName(QStringLiteral("cmdStart"));
    m_cmdSettei->setObjectName(QStringLiteral("cmdSettei"));
    m_cmdSeiseki->setObjectName(QStringLiteral("cmdSeiseki"));
    m_cmdEnd->setObjectName(QStringLiteral("cmdEnd"));
    connect(m_cmdStart, &QPushButton::clicked, this, &frmMain::cmdStart_Click);
    connect(m_cmdSettei, &QPushButton::clicked, this, &frmMain::cmdSettei_Click);
    connect(m_cmdSeiseki, &QPushButton::clicked, this, &frmMain::cmdSeiseki_Click);
    connect(m_cmdEnd, &QPushButton::clicked, this, &QWidget::close);

    QMenu* help = menuBar()->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    help->addAction(QStringLiteral("操作説明(&H)"), this,
                    [this] { showHelp(this, m_state.session.AppPath, m_services.prompter); });
    help->addSeparator();
    help->addAction(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&V)"), this, [this] {
        frmAbout about(m_services.rnd, this);
        about.exec();
    });
    // The window is as large as its stage: fixed at the zoom, the whole screen in full screen.
    layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
}

void frmMain::buildKeypad()
{
    m_picCommand = new QWidget(centralWidget());
    m_picCommand->setObjectName(QStringLiteral("picCommand"));
    m_picCommand->setGeometry(twipsRect(3480, 5760, 2235, 1230));
    m_picCommand->setAutoFillBackground(true);

    auto keypadButton = [this](const QString& caption, int l, int t, int w, int h, double pt, RaceKey key) {
        QPushButton* b = button(m_picCommand, caption, twipsRect(l, t, w, h), gothicFont(pt, true));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, key] { Key_In(key); });
        return b;
    };
    const int cols[] = {0, 400, 800};
    for (int d = 1; d <= 9; ++d) {
        const int row = 2 - (d - 1) / 3;
        m_cmdIN[static_cast<size_t>(d)] =
            keypadButton(QString::number(d), cols[(d - 1) % 3], row * 300, 400, 300, 12, digitKey(d));
    }
    m_cmdIN[0] = keypadButton(QStringLiteral("0"), 0, 900, 400, 300, 12, RaceKey::Digit0);
    m_cmdINCls = keypadButton(QStringLiteral("けす"), 400, 900, 800, 300, 8.25, RaceKey::Clear);
    m_cmdINJump = keypadButton(QStringLiteral("とべ！"), 0, 0, 1215, 1215, 9, RaceKey::Jump);
    keypadButton(QStringLiteral("いそげ！"), 1200, 0, 1000, 600, 8.25, RaceKey::Faster);
    keypadButton(QStringLiteral("とまれ！"), 1200, 600, 1000, 600, 8.25, RaceKey::Slower);
}

void frmMain::applyModeLayout()
{
    const bool study = isStudyMode(m_state.session.Play_Mode);
    for (QPushButton* b : m_cmdIN)
        b->setVisible(study);
    m_cmdINCls->setVisible(study);
    m_cmdINJump->setVisible(!study);
    m_dQues->setVisible(study);
    m_dInkey->setVisible(study);
    m_lEqual->setVisible(study);
    m_cyu[3]->setText(study ? QStringLiteral("しょうがいぶつにぶつかるまえにせいかいにゅうりょくでジャンプ")
                            : QStringLiteral("スペースキーでジャンプ"));
}

// Keypad, swatch and course box follow the settings (also after the settings window).
void frmMain::refreshIndicators()
{
    const bool keypad = isOn(m_state.player.Set_Tenkey);
    m_picCommand->setVisible(keypad);
    // The keypad stands over the guidance. The wrapped third line needs its three text lines and
    // so reaches 50 twips below the keypad: the guidance is hidden while the keypad is up, so
    // that none of it peeks out underneath.
    for (size_t i = 1; i <= 3; ++i)
        m_cyu[i]->setVisible(!keypad);
    QImage swatch(m_dUmaColor->devicePixelSize(), QImage::Format_RGB32);
    swatch.fill(paletteColor(courseColorNumber(m_state.player.Own_Course)));
    m_dUmaColor->setImage(swatch);
    m_dUmaCourse->setText(QString::number(m_state.player.Own_Course) + QStringLiteral("ｺｰｽ"));
}

// Shows the engine's display fields and mirrors its two timers onto the real ones.
void frmMain::showState()
{
    const RaceState& r = m_engine->race();
    m_dQues->setText(r.D_Ques);
    m_dInkey->setText(r.D_INKEY);
    m_dTime->setText(r.D_Time);
    m_dRightSu->setText(r.D_Right_Su);
    m_dWrongSu->setText(r.D_Wrong_Su);
    if (m_closing) {
        m_timer1->stop();
        m_timer2->stop();
        return;
    }
    if (r.Timer1_Enabled != m_timer1->isActive())
        r.Timer1_Enabled ? m_timer1->start() : m_timer1->stop();
    if (r.Timer2_Enabled) {
        if (!m_timer2->isActive() || m_timer2->interval() != r.Timer2_Interval)
            m_timer2->start(r.Timer2_Interval);
    } else if (m_timer2->isActive()) {
        m_timer2->stop();
    }
}

// Only what moved since the last frame is copied to the screen: most of the picture is sky and
// lanes that stay as they were.
void frmMain::Draw_Race()
{
    const QImage& frame =
        m_scene.Draw_Race(m_state.params, m_state.questions, m_state.session.Play_Mode, m_engine->race());
    if (m_scene.changedWhole())
        m_picGWork->setImage(frame);
    else
        m_picGWork->setImage(frame, m_scene.changedRects());
}

// The gauges are repainted only when a pixel of theirs changed, and only their own rectangles.
void frmMain::Draw_Speed()
{
    if (pako::Draw_Speed(m_speedImage, m_engine->race().Horse_Speed[static_cast<size_t>(m_state.player.Own_Course)],
                         m_engine->race().Max_Speed)
        || m_dSpeed->image().cacheKey() != m_speedImage.cacheKey())
        m_dSpeed->setImage(m_speedImage);
}

void frmMain::Draw_Kyori()
{
    if (pako::Draw_Kyori(m_kyoriImage, m_engine->race().Run_Len, m_engine->race().Kyori_Len)
        || m_dKyori->image().cacheKey() != m_kyoriImage.cacheKey())
        m_dKyori->setImage(m_kyoriImage);
}

void frmMain::setButtonsEnabled(bool on)
{
    for (QPushButton* b : {m_cmdStart, m_cmdEnd, m_cmdSeiseki, m_cmdSettei})
        b->setEnabled(on);
}

void frmMain::cmdStart_Click()
{
    if (m_closing)
        return;
    m_timer1->stop();
    setButtonsEnabled(false);
    // The child's aids as a parent left them, read anew for every race; no store, or one that
    // cannot be read, means all off.
    m_engine->setAids(m_services.aids != nullptr ? m_services.aids->loadAids(m_state.session.UserNM) : LearningAids{});
    m_engine->startPressed();
    showState();
}

void frmMain::Timer2_Timer()
{
    if (m_closing)
        return;
    m_engine->countdownStep();
    noteRaceStart();
    showState();
}

void frmMain::noteRaceStart()
{
    if (!m_raceLive && m_engine->race().Timer1_Enabled) {
        m_raceLive = true;
        m_raceStartedAt = QDateTime::currentDateTime();
    }
}

// After the race, never during a tick: the answer log and the outcome become one record and
// one transaction. A history that cannot be written is said once per run; the game plays on.
void frmMain::recordHistory(bool finished)
{
    if (!m_raceLive)
        return;
    m_raceLive = false;
    HistoryStore* store = m_services.history;
    if (store == nullptr)
        return;
    const RaceHistoryInput input{m_state.session,
                                 m_state.player,
                                 m_state.params,
                                 m_state.questions,
                                 m_state.outcome,
                                 m_engine->answerLog(),
                                 m_engine->race().Player_Time,
                                 m_raceStartedAt.isValid() ? m_raceStartedAt : QDateTime::currentDateTime(),
                                 finished};
    HistoryRace race = historyOfRace(input);
    if (!store->recordRace(race) && store->takeFailureNotice())
        m_services.prompter.exclamation(this, kHistoryErrorTitle, kHistoryWriteErrorText);
}

void frmMain::Timer1_Timer()
{
    if (m_inTick || m_closing)
        return;
    m_inTick = true;
    const RaceEngine::TickResult result = m_engine->tick();
    showState();
    if (result == RaceEngine::TickResult::RaceOver) {
        // The end of a race waits for modal windows inside this tick; their event loops keep
        // the race timer firing, so it stops first and m_inTick turns every late event away.
        m_timer1->stop();
        endOfRace();
    }
    m_inTick = false;
}

bool frmMain::showResults(ResultKind kind)
{
    frmResult results(kind, m_state, m_services.rnd, this);
    results.exec();
    return !m_closing;
}

void frmMain::saveDataFile()
{
    if (!Dat_Write(m_state.session, m_state.player))
        m_services.prompter.exclamation(this, kDataErrorTitle, kDataWriteErrorText);
}

void frmMain::endOfRace()
{
    emit raceOver();
    recordHistory(true);
    const PlayMode mode = m_state.session.Play_Mode;
    if (showsRaceResultFirst(mode) && !showResults(ResultKind::RaceResult))
        return;
    const RaceEndRecords records{m_state.session, m_state.params, m_state.questions, m_state.outcome,
                                 m_state.player,  m_state.review, m_state.high};
    const std::vector<RaceEndStep> steps =
        recordRaceEnd(records, m_services.highStore, m_engine->race().Player_Time, QDateTime::currentDateTime());
    for (const RaceEndStep step : steps) {
        if (m_closing)
            return;
        Prompter& prompter = m_services.prompter;
        switch (step) {
        case RaceEndStep::ReviewSaveFailed: prompter.exclamation(this, kDataErrorTitle, kReviewWriteErrorText); break;
        case RaceEndStep::DataSaveFailed: prompter.exclamation(this, kDataErrorTitle, kDataWriteErrorText); break;
        case RaceEndStep::HighEntered: prompter.exclamation(this, kHighEnteredTitle, kHighEnteredText); break;
        case RaceEndStep::HighMissed: prompter.exclamation(this, kHighMissedTitle, kHighMissedText); break;
        case RaceEndStep::HighNotWithAids:
            prompter.exclamation(this, kHighNotWithAidsTitle, kHighNotWithAidsText);
            break;
        case RaceEndStep::ShowHighTable:
            if (!showResults(ResultKind::Records))
                return;
            break;
        case RaceEndStep::HighSaveFailed: prompter.exclamation(this, kDataErrorTitle, kHighWriteErrorText); break;
        case RaceEndStep::CloseWindow: close(); return;
        }
    }
    if (m_closing)
        return;
    m_engine->finishRace();
    setButtonsEnabled(true);
    showState();
    m_cmdStart->setFocus();
}

void frmMain::cmdSettei_Click()
{
    {
        frmSettei settings(m_state.player, m_state.session, m_services.sound, m_services.prompter, this,
                           m_services.aids);
        settings.exec();
    }
    if (m_closing)
        return;
    refreshIndicators();
    saveDataFile();
    m_engine->afterSettings();
    showState();
    m_cmdStart->setFocus();
}

void frmMain::cmdSeiseki_Click()
{
    {
        // The records view has a button of its own for the progress notebook.
        frmResult::ExtraButton progress;
        QPointer<frmResult> shown;
        if (m_services.history != nullptr)
            progress = {kProgressName, [this, &shown] {
                            frmHistory notebook(*m_services.history, m_state.session.UserNM, m_services.prompter,
                                                shown.data());
                            notebook.exec();
                        }};
        frmResult results(ResultKind::Records, m_state, m_services.rnd, this, progress);
        shown = &results;
        results.exec();
    }
    m_cmdStart->setFocus();
}

void frmMain::Key_In(RaceKey key)
{
    if (m_closing)
        return;
    m_engine->Key_In(key);
    showState();
}

std::optional<RaceKey> frmMain::raceKey(const QKeyEvent* key) const
{
    const RaceKeyPress press{key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey()};
    return raceKeyOf(press, isStudyMode(m_state.session.Play_Mode), QGuiApplication::platformName());
}

// The window sees every key before its controls, whichever control has the focus. While the
// on-screen keypad is shown the keyboard does nothing: the keypad is the only input then.
bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_stage && event->type() == QEvent::Resize) {
        layoutStage();
        return false;
    }
    if (event->type() != QEvent::KeyPress || m_closing)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return false;
    if (m_picCommand->isVisible())
        return false;
    const std::optional<RaceKey> key = raceKey(static_cast<QKeyEvent*>(event));
    if (!key)
        return false;
    Key_In(*key);
    return true;
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // Closed in the middle of a race: the race so far goes into the history as abandoned.
    recordHistory(false);
    m_closing = true;
    m_timer1->stop();
    m_timer2->stop();
    if (m_title)
        m_title->show();
    m_services.sound.stop();
    event->accept();
}

}  // namespace pako
