#include "shell/frm_nm_in.h"

#include "common/look.h"
#include "records/player_file.h"
#include "records/player_folder.h"
#include "records/record_messages.h"
#include "settings/settings_record.h"
#include "records/player_name.h"
#include "widgets/view_zoom.h"
#include "widgets/window_place.h"

#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace pako {

namespace {
constexpr int kClientWidth = 6300, kClientHeight = 1680;
}  // namespace

frmNM_IN::frmNM_IN(Session& session, PlayerData& player, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_session(session), m_player(player), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmNM_IN"));
    setFont(gothicFont(9));
    setWindowTitle(windowCaption(QStringLiteral("なまえとうろく")));
    setFixedSize(twips(kClientWidth), twips(kClientHeight));

    lblNM_IN = new QLabel(this);
    lblNM_IN->setObjectName(QStringLiteral("lblNM_IN"));
    lblNM_IN->setTextFormat(Qt::PlainText);
    lblNM_IN->setAlignment(Qt::AlignCenter);
    lblNM_IN->setGeometry(twipsRect(960, 120, 4695, 255));

    txtNM_IN = new QLineEdit(this);
    txtNM_IN->setObjectName(QStringLiteral("txtNM_IN"));
    txtNM_IN->setGeometry(twipsRect(1560, 360, 3735, 300));
    txtNM_IN->installEventFilter(this);

    cmdNM_IN[0] = new QPushButton(QStringLiteral("OK(&O)"), this);
    cmdNM_IN[0]->setGeometry(twipsRect(480, 1200, 1095, 375));
    cmdNM_IN[1] = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ(&C)"), this);
    cmdNM_IN[1]->setGeometry(twipsRect(2400, 1200, 1095, 375));
    for (int i = 0; i < 2; ++i) {
        cmdNM_IN[i]->setObjectName(QStringLiteral("cmdNM_IN%1").arg(i));
        // Enter presses the button that has the focus (in the name box it registers, below).
        cmdNM_IN[i]->setAutoDefault(true);
        connect(cmdNM_IN[i], &QPushButton::clicked, this, [this, i] { cmdNM_IN_Click(i); });
    }

    // Load: at the zoom of the title window, centred on the screen, then the prompt.
    applyZoom(this, windowZoom(parent));
    centreOnScreen(this, parent);
    lblNM_IN->setText(QStringLiteral("あなたの なまえ を いれてね！"));
    txtNM_IN->setFocus();
}

bool frmNM_IN::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtNM_IN && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            cmdNM_IN_Click(0);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            cmdNM_IN_Click(1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmNM_IN::cmdNM_IN_Click(int index)
{
    if (index == 0)
        registerName();
    else if (index == 1)
        reject();
}

void frmNM_IN::registerName()
{
    const QString name = txtNM_IN->text();

    // A name is checked before any file is looked at: it becomes a file name as it stands.
    const NameProblem problem = playerNameProblem(m_session.AppPath, name);
    if (problem != NameProblem::None) {
        m_prompter.exclamation(this, nameProblemTitle(problem), nameProblemText(problem));
        txtNM_IN->setFocus();
        return;
    }

    const QString dataFile = m_session.AppPath + name + QStringLiteral(".dat");
    const bool exists = QFile::exists(dataFile);
    if (exists
        && !m_prompter.askYesNo(
            this, QStringLiteral("まえのデータをけしますよ"),
            QStringLiteral("このなまえはだれかがいれています。まえのデータをけしてもいいですか？"))) {
        txtNM_IN->setFocus();
        return;
    }

    // The new player is prepared on a copy: should the file not be written, the program
    // keeps the player it had.
    Session nextSession = m_session;
    nextSession.UserFile = dataFile;
    nextSession.UserNM = name;
    PlayerData nextPlayer;
    Dat_Default(nextPlayer, nextSession);
    // Over an existing player, the new data file and the end of the old review list come
    // together or not at all, even should the game be killed between the two.
    if (!(exists ? resetPlayerFiles(nextSession, nextPlayer) : Dat_Write(nextSession, nextPlayer))) {
        m_prompter.exclamation(this, kDataErrorTitle, kDataWriteErrorText);
        return;
    }
    m_session = std::move(nextSession);
    m_player = std::move(nextPlayer);

    m_name = name;
    m_wasNew = !exists;
    accept();
}

void frmNM_IN::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), paletteColor(14));
}

}  // namespace pako
