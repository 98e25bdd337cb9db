#include "settings/frm_settei.h"

#include "common/look.h"
#include "widgets/view_zoom.h"
#include "widgets/window_place.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabWidget>
#include <QToolButton>

#include <vector>

namespace pako {

namespace {

// The window's layout, in twips.
constexpr int kClientWidth = 5595, kClientHeight = 5400;
constexpr int kButtonHeight = 375, kButtonWidth = 1455;
constexpr int kLabelHeight = 255;
constexpr int kTextHeight = 300;
constexpr int kScrollHeight = 255;
constexpr int kValueHeight = 405;  // the 18-point value labels
constexpr int kValueIndent = 1;    // pixels between a value and its box's right border
constexpr int kArrowSize = 330;

// The widest value a box shows: the sliders end at 100.
const QString kWidestValue = QStringLiteral("100");

// Width of a bordered value box that shows kWidestValue whole, right-aligned.
int valueBoxWidth(const QLabel* box)
{
    return box->fontMetrics().horizontalAdvance(kWidestValue) + 2 * box->frameWidth() + 2 * kValueIndent;
}

// Width of a plain unit label ("%", "m") that shows its text whole.
int unitWidth(const QLabel* unit) { return unit->fontMetrics().horizontalAdvance(unit->text()) + 1; }

// Places a value box at its left and top and its unit label at unitLeft (right after the box
// when negative), both as wide as their texts need; values and units are printed in the
// fixed-pitch gothic, whose half-width digits the boxes were laid out for. Should a face still
// be too wide and the unit reach past `right` (the last pixel column inside its parent), the
// unit moves left by just what it overhangs, and the box only as far as the unit then needs,
// so that both stay whole and visible.
void placeValueAndUnit(QLabel* box, QLabel* unit, int left, int top, int unitLeft, int right)
{
    box->setFont(gothicFixedFont(18));
    box->setIndent(kValueIndent);
    unit->setFont(gothicFixedFont(18));
    const int height = twips(kValueHeight);
    QRect boxRect(left, top, valueBoxWidth(box), height);
    QRect unitRect(unitLeft < 0 ? boxRect.right() + 1 : unitLeft, top, unitWidth(unit), height);
    if (unitRect.right() > right)
        unitRect.moveRight(right);
    if (boxRect.right() >= unitRect.left())
        boxRect.moveRight(unitRect.left() - 1);
    box->setGeometry(boxRect);
    unit->setGeometry(unitRect);
}

// The tabbed panel, telling where its pages lie before it is first shown (Qt lays the pages out
// only once the panel is visible, and the controls are placed before that).
class TabPanel final : public QTabWidget {
public:
    using QTabWidget::QTabWidget;
    QRect pageRect() const
    {
        QStyleOptionTabWidgetFrame option;
        initStyleOption(&option);
        return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
    }
};

QLabel* plainLabel(QWidget* parent, const QString& text, const QString& name)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The bordered white boxes that show a slider's value or a horse's name.
QLabel* boxLabel(QWidget* parent, const QString& name, double pointSize, Qt::Alignment align)
{
    QLabel* label = plainLabel(parent, QString(), name);
    label->setFrameShape(QFrame::Box);
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(pal);
    label->setFont(gothicFont(pointSize));
    label->setAlignment(align | Qt::AlignVCenter);
    return label;
}

QScrollBar* slider(QWidget* parent, const QString& name, int min, int max)
{
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setObjectName(name);
    bar->setRange(min, max);
    bar->setSingleStep(1);
    bar->setPageStep(10);
    return bar;
}

}  // namespace

frmSettei::frmSettei(PlayerData& player, const Session& session, SoundSink& sound, Prompter& prompter,
                     QWidget* raceWindow, AidsStore* aids)
    : QDialog(raceWindow), m_player(player), m_session(session), m_sound(sound), m_prompter(prompter), m_aidsStore(aids)
{
    setObjectName(QStringLiteral("frmSettei"));
    setFont(gothicFont(9));
    setWindowTitle(windowCaption(QStringLiteral("せってい")));
    setFixedSize(twips(kClientWidth), twips(kClientHeight));

    SSTab1 = new TabPanel(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(0, 0, width(), height());
    auto* horses = new QWidget;
    auto* race = new QWidget;
    SSTab1->addTab(horses, QStringLiteral("うませってい"));
    SSTab1->addTab(race, QStringLiteral("レースせってい"));
    buildHorseTab(horses);
    buildRaceTab(race);
    auto* parents = new QWidget;
    parents->setObjectName(QStringLiteral("tabAids"));
    SSTab1->addTab(parents, QStringLiteral("おうちのかたへ"));
    buildAidsTab(parents);
    SSTab1->setCurrentIndex(0);
    for (int i = 0; i <= 3; ++i) {
        cmdSettei[i]->setObjectName(QStringLiteral("cmdSettei%1").arg(i));
        // No button is the window's default (see keyPressEvent).
        cmdSettei[i]->setAutoDefault(false);
        connect(cmdSettei[i], &QPushButton::clicked, this, [this, i] { cmdSettei_Click(i); });
    }

    m_form = loadSettingsForm(player, session.Kankaku_Base);
    loadControls();
    hideByMode();
    // laid out at 1x above, then at the race window's zoom
    applyZoom(this, windowZoom(raceWindow));
    placeWindow(raceWindow);
}

// Positions on the tab pages are given from the tabbed panel's top-left, tab strip included;
// a page starts below the strip and inside the panel's frame.
QPoint frmSettei::pageOrigin() const { return static_cast<const TabPanel*>(SSTab1)->pageRect().topLeft(); }

int frmSettei::pageWidth() const { return static_cast<const TabPanel*>(SSTab1)->pageRect().width(); }

// One slider row of a computer horse: caption, slider, value box and "%", with the value kept
// in the form as the slider moves.
void frmSettei::percentRow(const QString& caption, int captionIndex, const QString& what, int i, int min, int max,
                           int captionTop, int sliderTop, int valueLeft, int valueTop,
                           std::array<QScrollBar*, 4>& sliders, std::array<QLabel*, 4>& values,
                           std::array<int, 4>& percents)
{
    plainLabel(picSettei, caption, QStringLiteral("L_Uma_NM%1").arg(captionIndex))
        ->setGeometry(twipsRect(2100, captionTop, 2400, kLabelHeight));
    sliders[i] = slider(picSettei, QStringLiteral("hscEtc_%1%2").arg(what).arg(i), min, max);
    sliders[i]->setGeometry(twipsRect(2100, sliderTop, 2400, kScrollHeight));
    values[i] = boxLabel(picSettei, QStringLiteral("lblEtc_%1%2").arg(what).arg(i), 18, Qt::AlignRight);
    auto* unit = plainLabel(picSettei, QStringLiteral("%"), QStringLiteral("lblEtc_%1Unit%2").arg(what).arg(i));
    placeValueAndUnit(values[i], unit, twips(valueLeft), twips(valueTop), -1, picSettei->contentsRect().right());
    QLabel* value = values[i];
    connect(sliders[i], &QScrollBar::valueChanged, this, [&percents, value, i](int v) {
        percents[i] = v;
        value->setText(QString::number(v));
    });
}

void frmSettei::buildHorseTab(QWidget* page)
{
    const QPoint origin = pageOrigin();
    auto at = [origin](int left, int top, int width, int height) {
        return twipsRect(left, top, width, height).translated(-origin);
    };

    Label2 = plainLabel(page, QStringLiteral("じぶんのうまのなまえ"), QStringLiteral("Label2"));
    Label2->setGeometry(at(120, 600, 1800, kLabelHeight));
    txtOwn_NM = new QLineEdit(page);
    txtOwn_NM->setObjectName(QStringLiteral("txtOwn_NM"));
    txtOwn_NM->setGeometry(at(1920, 600, 1815, kTextHeight));
    connect(txtOwn_NM, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_form.ownNM = text;
        for (int c = 1; c <= 4; ++c) {
            if (m_form.umaNo[c] == kOwnHorse)
                showCourse(c);
        }
    });

    picSettei = new QFrame(page);
    picSettei->setObjectName(QStringLiteral("picSettei"));
    picSettei->setFrameShape(QFrame::Panel);
    picSettei->setFrameShadow(QFrame::Sunken);
    picSettei->setAutoFillBackground(true);
    QPalette grey = picSettei->palette();
    grey.setColor(QPalette::Window, paletteColor(7));
    picSettei->setPalette(grey);
    // From 10 twips, 5610 wide would run 25 twips past the window's right edge: the panel ends at
    // the page's edge instead.
    QRect panel = at(10, 960, 5610, 3800);
    panel.setRight(std::min(panel.right(), pageWidth() - 1));
    picSettei->setGeometry(panel);

    static const std::array<int, 3> blockTop{0, 1100, 2200};
    for (int i = 1; i <= 3; ++i) {
        const int t = blockTop[static_cast<size_t>(i - 1)];
        plainLabel(picSettei, QStringLiteral("うまのなまえ"), QStringLiteral("L_Uma_NM%1").arg(i - 1))
            ->setGeometry(twipsRect(120, t + 80, 1815, kLabelHeight));
        txtEtc_NM[i] = new QLineEdit(picSettei);
        txtEtc_NM[i]->setObjectName(QStringLiteral("txtEtc_NM%1").arg(i));
        txtEtc_NM[i]->setGeometry(twipsRect(120, t + 300, 1815, kTextHeight));
        connect(txtEtc_NM[i], &QLineEdit::textChanged, this, [this, i](const QString& text) {
            m_form.etcNM[i] = text;
            for (int c = 1; c <= 4; ++c) {
                if (m_form.umaNo[c] == i)
                    showCourse(c);
            }
        });

        percentRow(QStringLiteral("スピード"), i + 2, QStringLiteral("Speed"), i, kSpeedMin, kSpeedMax, t + 80, t + 300,
                   4680, t + 200, hscEtc_Speed, lblEtc_Speed, m_form.speedPercent);
        percentRow(QStringLiteral("ジャンプかくりつ"), i + 5, QStringLiteral("Jump"), i, kJumpMin, kJumpMax, t + 500,
                   t + 700, 4700, t + 600, hscEtc_Jump, lblEtc_Jump, m_form.jumpPercent);
    }
    QLabel* note = plainLabel(
        picSettei,
        QStringLiteral("スピードを０％にすると、そのうまのスピードはプレイヤーのうまにあわせたスピードになります。"),
        QStringLiteral("Label1"));
    note->setWordWrap(true);
    // Two lines from its place to the panel's right edge and bottom.
    const QRect notePlace = twipsRect(720, 3360, 0, 0);
    note->setGeometry(QRect(notePlace.topLeft(), picSettei->contentsRect().bottomRight()));

    cmdSettei[2] = new QPushButton(QStringLiteral("ＯＫ"), page);
    cmdSettei[2]->setGeometry(at(1080, 4850, kButtonWidth, kButtonHeight));
    cmdSettei[3] = new QPushButton(QStringLiteral("キャンセル"), page);
    cmdSettei[3]->setGeometry(at(3360, 4850, kButtonWidth, kButtonHeight));
}

void frmSettei::buildRaceTab(QWidget* page)
{
    const QPoint origin = pageOrigin();
    auto at = [origin](int left, int top, int width, int height) {
        return twipsRect(left, top, width, height).translated(-origin);
    };

    lblKyori = plainLabel(page, QStringLiteral("きょり"), QStringLiteral("lblKyori"));
    lblKyori->setGeometry(at(240, 600, 480, kLabelHeight));
    lstKyori = new QListWidget(page);
    lstKyori->setObjectName(QStringLiteral("lstKyori"));
    lstKyori->setGeometry(at(720, 600, 1335, 780));

    chkSpeeddown = new QCheckBox(QStringLiteral("ジャンプご、うまのスピードがおちる"), page);
    chkSpeeddown->setObjectName(QStringLiteral("chkSpeeddown"));
    chkSpeeddown->setGeometry(at(2280, 600, 3300, kLabelHeight));
    chkTenkey = new QCheckBox(QStringLiteral("かんいテンキーをつかう"), page);
    chkTenkey->setObjectName(QStringLiteral("chkTenkey"));
    chkTenkey->setGeometry(at(2280, 840, 3300, kLabelHeight));
    chkKoukaOn = new QCheckBox(QStringLiteral("こうかおんをだす"), page);
    chkKoukaOn->setObjectName(QStringLiteral("chkKoukaOn"));
    chkKoukaOn->setGeometry(at(2280, 1080, 3300, kLabelHeight));

    frmQ_Syu = new QGroupBox(QStringLiteral("しょうがいぶつのしゅるい"), page);
    frmQ_Syu->setObjectName(QStringLiteral("frmQ_Syu"));
    frmQ_Syu->setGeometry(at(240, 1560, 2415, 2895));
    for (int k = 1; k <= 12; ++k) {
        QString text;
        int left = 120;
        int top = 0;
        if (k <= 5) {
            text = QStringLiteral("たしざん") + QChar(u'０' + k);
            top = 360 * k;
        } else if (k <= 10) {
            text = QStringLiteral("ひきざん") + QChar(u'０' + (k - 5));
            left = 1200;
            top = 360 * (k - 5);
        } else {
            text = k == 11 ? QStringLiteral("かけざん") : QStringLiteral("わりざん");
            left = k == 11 ? 120 : 1200;
            top = 2400;
        }
        chkQ_Syu[k] = new QCheckBox(text, frmQ_Syu);
        chkQ_Syu[k]->setObjectName(QStringLiteral("chkQ_Syu%1").arg(k));
        chkQ_Syu[k]->setGeometry(twipsRect(left, top, 1140, kLabelHeight));
    }

    lblKankaku11 = plainLabel(page, QStringLiteral("しょうがいぶつのさいていかんかく"), QStringLiteral("lblKankaku11"));
    lblKankaku11->setGeometry(at(2760, 1680, 2800, kLabelHeight));
    hscKankaku1 = slider(page, QStringLiteral("hscKankaku1"), kKankaku1Min, kKankaku1Max);
    hscKankaku1->setGeometry(at(2760, 2040, 1900, kScrollHeight));
    lblKankaku1 = boxLabel(page, QStringLiteral("lblKankaku1"), 18, Qt::AlignRight);
    lblKankaku12 = plainLabel(page, QStringLiteral("m"), QStringLiteral("lblKankaku12"));
    const QPoint value1 = at(4680, 1920, 0, 0).topLeft();
    placeValueAndUnit(lblKankaku1, lblKankaku12, value1.x(), value1.y(), at(5280, 1920, 0, 0).left(), pageWidth() - 1);
    connect(hscKankaku1, &QScrollBar::valueChanged, this, [this](int v) {
        m_form.kankaku1Metres = v;
        lblKankaku1->setText(QString::number(v));
    });

    lblKankaku21 = plainLabel(page, QStringLiteral("しょうがいぶつのばらつきかんかく"), QStringLiteral("lblKankaku21"));
    lblKankaku21->setGeometry(at(2685, 2400, 2800, kLabelHeight));
    hscKankaku2 = slider(page, QStringLiteral("hscKankaku2"), kKankaku2Min, kKankaku2Max);
    hscKankaku2->setGeometry(at(2760, 2750, 1900, kScrollHeight));
    lblKankaku2 = boxLabel(page, QStringLiteral("lblKankaku2"), 18, Qt::AlignRight);
    lblKankaku22 = plainLabel(page, QStringLiteral("m"), QStringLiteral("lblKankaku22"));
    const QPoint value2 = at(4680, 2640, 0, 0).topLeft();
    placeValueAndUnit(lblKankaku2, lblKankaku22, value2.x(), value2.y(), at(5280, 2640, 0, 0).left(), pageWidth() - 1);
    connect(hscKankaku2, &QScrollBar::valueChanged, this, [this](int v) {
        m_form.kankaku2Metres = v;
        lblKankaku2->setText(QString::number(v));
    });

    static const std::array<int, 5> courseTop{0, 3250, 3600, 3950, 4300};
    static const std::array<int, 5> courseLabelTop{0, 3350, 3695, 4040, 4400};
    for (int c = 1; c <= 4; ++c) {
        plainLabel(page, QString::number(c) + QStringLiteral("ｺｰｽ"), QStringLiteral("Label%1").arg(c + 3))
            ->setGeometry(at(2760, courseLabelTop[c], 600, kLabelHeight));
        D_Uma_NM[c] = boxLabel(page, QStringLiteral("D_Uma_NM%1").arg(c), 9, Qt::AlignLeft);
        D_Uma_NM[c]->setGeometry(at(3360, courseTop[c], 1335, 350));
    }
    // The arrows sit on the line between the two courses they exchange.
    for (int i = 1; i <= 3; ++i) {
        const int top = 3425 + (i - 1) * 350;
        Down[i] = new QToolButton(page);
        Down[i]->setObjectName(QStringLiteral("Down%1").arg(i));
        Down[i]->setText(QStringLiteral("↓"));
        Down[i]->setGeometry(at(4680, top, kArrowSize, kArrowSize));
        connect(Down[i], &QToolButton::clicked, this, [this, i] { Down_Click(i); });
        Up[i + 1] = new QToolButton(page);
        Up[i + 1]->setObjectName(QStringLiteral("Up%1").arg(i + 1));
        Up[i + 1]->setText(QStringLiteral("↑"));
        Up[i + 1]->setGeometry(at(5030, top, kArrowSize, kArrowSize));
        connect(Up[i + 1], &QToolButton::clicked, this, [this, i] { Up_Click(i + 1); });
    }

    cmdSettei[0] = new QPushButton(QStringLiteral("ＯＫ"), page);
    cmdSettei[0]->setGeometry(at(1080, 4850, kButtonWidth, kButtonHeight));
    cmdSettei[1] = new QPushButton(QStringLiteral("キャンセル"), page);
    cmdSettei[1]->setGeometry(at(3360, 4850, kButtonWidth, kButtonHeight));
}

void frmSettei::loadControls()
{
    // Every control from the form loaded off the settings.
    lstKyori->clear();
    for (const char16_t* entry : {u"500m", u"1000m", u"1500m", u"2000m"})
        lstKyori->addItem(QString::fromUtf16(entry));
    // All four lengths in view at once, whatever the face's line height.
    const int listHeight = 4 * lstKyori->sizeHintForRow(0) + 2 * lstKyori->frameWidth();
    if (lstKyori->height() < listHeight)
        lstKyori->resize(lstKyori->width(), listHeight);
    if (m_form.kyoriEntry >= 0)
        lstKyori->setCurrentRow(m_form.kyoriEntry);
    else
        lstKyori->setCurrentRow(-1);

    for (int k = 1; k <= 12; ++k)
        chkQ_Syu[k]->setChecked(m_form.qSyu[k]);
    chkSpeeddown->setChecked(m_form.speeddown);
    chkTenkey->setChecked(m_form.tenkey);
    chkKoukaOn->setChecked(m_form.koukaOn);

    // A slider already at the value emits nothing, so the value labels are written here too.
    const SettingsForm loaded = m_form;
    hscKankaku1->setValue(loaded.kankaku1Metres);
    lblKankaku1->setText(QString::number(loaded.kankaku1Metres));
    hscKankaku2->setValue(loaded.kankaku2Metres);
    lblKankaku2->setText(QString::number(loaded.kankaku2Metres));

    txtOwn_NM->setText(loaded.ownNM);
    for (int i = 1; i <= 3; ++i) {
        txtEtc_NM[i]->setText(loaded.etcNM[i]);
        hscEtc_Speed[i]->setValue(loaded.speedPercent[i]);
        lblEtc_Speed[i]->setText(QString::number(loaded.speedPercent[i]));
        hscEtc_Jump[i]->setValue(loaded.jumpPercent[i]);
        lblEtc_Jump[i]->setText(QString::number(loaded.jumpPercent[i]));
    }
    m_form = loaded;
    for (int c = 1; c <= 4; ++c)
        showCourse(c);
}

void frmSettei::hideByMode()
{
    const PlayMode mode = m_session.Play_Mode;
    std::vector<QWidget*> hidden;
    if (mode == PlayMode::Game) {
        hidden = {frmQ_Syu, chkSpeeddown};
    } else if (mode == PlayMode::Review) {
        hidden = {frmQ_Syu, picSettei};
    } else if (mode == PlayMode::StudyHigh || mode == PlayMode::GameHigh) {
        hidden = {lblKyori,    lstKyori,    chkSpeeddown, hscKankaku1,  lblKankaku1, lblKankaku11, lblKankaku12,
                  hscKankaku2, lblKankaku2, lblKankaku21, lblKankaku22, frmQ_Syu,    picSettei};
    }
    // Hidden controls keep what was loaded, so OK writes those settings back unchanged.
    for (QWidget* w : hidden)
        w->hide();
}

void frmSettei::readChecks()
{
    m_form.kyoriEntry = lstKyori->currentRow();
    if (m_form.kyoriEntry >= 0 && lstKyori->currentItem() != nullptr && !lstKyori->currentItem()->isSelected())
        m_form.kyoriEntry = -1;
    for (int k = 1; k <= 12; ++k)
        m_form.qSyu[k] = chkQ_Syu[k]->isChecked();
    m_form.speeddown = chkSpeeddown->isChecked();
    m_form.tenkey = chkTenkey->isChecked();
    m_form.koukaOn = chkKoukaOn->isChecked();
}

void frmSettei::showCourse(int course)
{
    if (course >= 1 && course <= 4)
        D_Uma_NM[course]->setText(courseHorseName(m_form, course));
}

void frmSettei::Down_Click(int index)
{
    pako::Down_Click(m_form, index);
    showCourse(index);
    showCourse(index + 1);
}

void frmSettei::Up_Click(int index)
{
    pako::Up_Click(m_form, index);
    showCourse(index);
    showCourse(index - 1);
}

void frmSettei::cmdSettei_Click(int index)
{
    if (index == 1 || index == 3) {
        reject();
        return;
    }
    if (index != 0 && index != 2)
        return;
    readChecks();
    // A study race needs something to ask; a stored set without any kind would leave the
    // obstacles blank.
    if (m_session.Play_Mode == PlayMode::Study && !hasQuestionKind(m_form)) {
        m_prompter.exclamation(this, kNoKindTitle, kNoKindText);
        SSTab1->setCurrentIndex(1);
        return;
    }
    applySettingsForm(m_form, m_player, m_session, m_sound);
    if (!saveAids())
        m_prompter.exclamation(this, kAidsSaveErrorTitle, kAidsSaveErrorText);
    accept();
}

// ---- learning aids ----

void frmSettei::buildAidsTab(QWidget* page)
{
    const QPoint origin = pageOrigin();
    auto at = [origin](int left, int top, int width, int height) {
        return twipsRect(left, top, width, height).translated(-origin);
    };
    // Each aid: its check box and, under it, what it does in words a parent reads at a glance.
    struct Aid {
        QCheckBox** box;
        const char* name;
        QString caption;
        QString explanation;
    };
    const Aid aids[] = {
        {&chkShowAnswer, "chkShowAnswer", QStringLiteral("こたえを みせる"),
         QStringLiteral("まちがえて ぶつかったら、しょうがいぶつに こたえを あかい もじで だします"
                        "（れい：7+1=8）。その こたえを うつと きえます。もんだいは ふくしゅうに のこります。")},
        {&chkWait, "chkWait", QStringLiteral("まってくれる うま"),
         QStringLiteral("じぶんの うまが とまって いる あいだ、ほかの うまも とまって まって くれます。"
                        "タイムは すすみます。この せっていの レースは ハイ・スコアに のりません。")},
        {&chkHint, "chkHint", QStringLiteral("はじめの ヒント"),
         QStringLiteral("レースで はじめて ← キーを おすまで、「← を おしてね！」と ひかって しらせます。")},
    };
    auto* intro =
        plainLabel(page,
                   QStringLiteral("こどもが つまずいて いる ときの てだすけです。"
                                  "どれも はじめは オフです。オンに した レースは、きろくに しるしが つきます。"),
                   QStringLiteral("lblAidsIntro"));
    intro->setWordWrap(true);
    intro->setGeometry(at(240, 520, 5100, 560));
    int top = 1160;
    for (const Aid& aid : aids) {
        auto* box = new QCheckBox(aid.caption, page);
        box->setObjectName(QString::fromLatin1(aid.name));
        box->setFont(gothicFont(10.5, true));
        box->setGeometry(at(240, top, 5100, kLabelHeight + 60));
        *aid.box = box;
        auto* text = plainLabel(page, aid.explanation, QString::fromLatin1(aid.name) + QStringLiteral("Text"));
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        text->setGeometry(at(540, top + kLabelHeight + 90, 4800, 700));
        top += 1120;
    }

    if (m_aidsStore != nullptr) {
        m_aids = m_aidsStore->loadAids(m_session.UserNM);
    } else {
        // Without a place to keep them the aids stay off; the tab says so instead of offering
        // boxes that would forget what a parent ticks.
        auto* note = plainLabel(page, QStringLiteral("きろくの ばしょが ないので、いまは つかえません。"),
                                QStringLiteral("lblAidsUnavailable"));
        note->setGeometry(at(240, top - 60, 5100, kLabelHeight));
        for (QCheckBox* box : {chkShowAnswer, chkWait, chkHint})
            box->setEnabled(false);
    }
    chkShowAnswer->setChecked(m_aids.showAnswer);
    chkWait->setChecked(m_aids.waitingHorses);
    chkHint->setChecked(m_aids.firstHint);

    cmdAids[0] = new QPushButton(QStringLiteral("ＯＫ"), page);
    cmdAids[0]->setGeometry(at(1080, 4850, kButtonWidth, kButtonHeight));
    cmdAids[1] = new QPushButton(QStringLiteral("キャンセル"), page);
    cmdAids[1]->setGeometry(at(3360, 4850, kButtonWidth, kButtonHeight));
    for (int i = 0; i <= 1; ++i) {
        cmdAids[i]->setObjectName(QStringLiteral("cmdAids%1").arg(i));
        cmdAids[i]->setAutoDefault(false);
        connect(cmdAids[i], &QPushButton::clicked, this, [this, i] { cmdSettei_Click(i); });
    }
}

LearningAids frmSettei::checkedAids() const
{
    return LearningAids{chkShowAnswer->isChecked(), chkWait->isChecked(), chkHint->isChecked()};
}

// Writes the aids when they changed; true when there was nothing to write or the store took them.
bool frmSettei::saveAids()
{
    const LearningAids chosen = checkedAids();
    if (m_aidsStore == nullptr || chosen == m_aids)
        return true;
    if (!m_aidsStore->saveAids(m_session.UserNM, chosen))
        return false;
    m_aids = chosen;
    return true;
}

// The window has no default button: Enter in a name box or the list must not close it and save
// half-typed names. Enter on a command button that has the focus presses it, as Space does.
void frmSettei::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        if (focused != nullptr && focused->isVisible() && focused->isEnabled())
            focused->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmSettei::placeWindow(QWidget* raceWindow)
{
    // Centred across, a little below the race window's top edge so that its race stays in view.
    const QPoint centred = centredPosition(this, raceWindow);
    move(centred.x(), raceWindow != nullptr ? raceWindow->y() + qRound(twips(600) * windowZoom(this)) : centred.y());
}

}  // namespace pako
