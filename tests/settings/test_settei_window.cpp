// The settings window: what a player sees when it opens, the course editor driven by its
// arrows and name boxes, controls hidden by mode, OK, cancel, and the missing-kind refusal.
#include "tests/support/modes.h"
#include "common/look.h"
#include "race/race_params.h"
#include "settings/frm_settei.h"
#include "settings/settings_record.h"
#include "tests/support/fakes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace pako {
namespace {

// Holds one app state plus recording fakes for sound and prompts; every test builds frmSettei over
// s.player and s.session, so OK writes straight into this state and the fakes log what was played
// or shown.
class SetteiWindow : public ::testing::Test {
protected:
    AppState s;
    test::RecordingSound sound;
    test::FakePrompter prompter;

    void SetUp() override
    {
        s.session.AppPath = QStringLiteral("/play/");
        s.session.UserNM = QStringLiteral("たろう");
        s.session.Play_Mode = PlayMode::Study;
        Dat_Default(s.player, s.session);
        // params start with all four horses in the race window, so cancel can be checked against
        // them.
        s.params.Horse_First = 1;
        s.params.Horse_Last = 4;
    }

    // Finds a named child anywhere under w; a missing name records a test failure carrying the
    // name and returns null.
    template <typename T>
    static T* child(const QWidget& w, const QString& name)
    {
        T* found = w.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // The text the course editor shows for course c.
    static QString courseName(const QWidget& w, int c)
    {
        return child<QLabel>(w, QStringLiteral("D_Uma_NM%1").arg(c))->text();
    }
    // Types character by character as key presses (QTest's key clicks know only ASCII).
    static void type(QWidget* target, const QString& text)
    {
        // Each character goes as a press carrying its text and then a release, so a line edit
        // inserts it at the cursor, replacing any selection.
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &release);
        }
    }
    // Clicks with the mouse, so the button reacts as it would for a user.
    static void click(const QWidget& w, const QString& name)
    {
        QTest::mouseClick(child<QAbstractButton>(w, name), Qt::LeftButton);
    }
};

TEST_F(SetteiWindow, NewPlayerOpensAsShown)
{
    frmSettei w(s.player, s.session, sound, prompter, nullptr);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ピコリン！---【せってい】"));
    // The horse tab opens first.
    EXPECT_EQ(child<QTabWidget>(w, "SSTab1")->currentIndex(), 0);
    EXPECT_EQ(child<QTabWidget>(w, "SSTab1")->tabText(0), QStringLiteral("うませってい"));
    EXPECT_EQ(child<QTabWidget>(w, "SSTab1")->tabText(1), QStringLiteral("レースせってい"));
    auto* list = child<QListWidget>(w, "lstKyori");
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(3)->text(), QStringLiteral("2000m"));
    // The default Set_Kyori selects the 500m row of the four.
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("500m"));
    for (int k = 1; k <= 12; ++k)
        EXPECT_EQ(child<QCheckBox>(w, QStringLiteral("chkQ_Syu%1").arg(k))->isChecked(), k == 1) << k;
    EXPECT_EQ(child<QCheckBox>(w, "chkQ_Syu1")->text(), QStringLiteral("たしざん１"));
    EXPECT_EQ(child<QCheckBox>(w, "chkQ_Syu10")->text(), QStringLiteral("ひきざん５"));
    EXPECT_FALSE(child<QCheckBox>(w, "chkSpeeddown")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(w, "chkTenkey")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(w, "chkKoukaOn")->isChecked());
    // Label and slider both show metres; the distance slider's minimum is 25 m and the jump
    // sliders' is 10 %.
    EXPECT_EQ(child<QLabel>(w, "lblKankaku1")->text(), QStringLiteral("50"));
    EXPECT_EQ(child<QLabel>(w, "lblKankaku2")->text(), QStringLiteral("25"));
    EXPECT_EQ(child<QScrollBar>(w, "hscKankaku1")->value(), 50);
    EXPECT_EQ(child<QScrollBar>(w, "hscKankaku1")->minimum(), 25);
    EXPECT_EQ(child<QScrollBar>(w, "hscEtc_Jump1")->minimum(), 10);
    EXPECT_EQ(child<QLineEdit>(w, "txtOwn_NM")->text(), QStringLiteral("たろう"));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(child<QLineEdit>(w, QStringLiteral("txtEtc_NM%1").arg(i))->text(), QStringLiteral("うま%1").arg(i));
        EXPECT_EQ(child<QLabel>(w, QStringLiteral("lblEtc_Speed%1").arg(i))->text(), QStringLiteral("0"));
        EXPECT_EQ(child<QLabel>(w, QStringLiteral("lblEtc_Jump%1").arg(i))->text(), QStringLiteral("80"));
    }
    EXPECT_EQ(courseName(w, 1), QStringLiteral("たろう"));
    EXPECT_EQ(courseName(w, 4), QStringLiteral("うま3"));
    // Course labels take plain text, so typed names are never read as markup.
    EXPECT_EQ(child<QLabel>(w, "D_Uma_NM1")->textFormat(), Qt::PlainText);
}

// Every control sits at its twips: on the tabs from the tabbed panel's top-left (tab strip
// included), in the grey panel and the frame from theirs; the sliders have their full widths.
TEST_F(SetteiWindow, ControlsSitAtTheirTwips)
{
    frmSettei w(s.player, s.session, sound, prompter, nullptr);
    // Shown so that layouts are applied before any geometry is read.
    w.show();
    auto* tabs = child<QTabWidget>(w, "SSTab1");
    QWidget* panel = child<QWidget>(w, "picSettei");
    QWidget* frame = child<QWidget>(w, "frmQ_Syu");
    // A control's expected top-left in twips from the given origin widget, and its width when one
    // is given.
    struct Row {
        QString name;
        QWidget* from;
        int left, top, width;  // width -1: not checked
    };
    std::vector<Row> rows = {
        {"Label2", tabs, 120, 600, -1},         {"txtOwn_NM", tabs, 1920, 600, 1815},
        {"picSettei", tabs, 10, 960, -1},       {"Label1", panel, 720, 3360, -1},
        {"cmdSettei2", tabs, 1080, 4850, -1},   {"cmdSettei3", tabs, 3360, 4850, -1},
        {"lblKyori", tabs, 240, 600, -1},       {"lstKyori", tabs, 720, 600, 1335},
        {"chkSpeeddown", tabs, 2280, 600, -1},  {"chkTenkey", tabs, 2280, 840, -1},
        {"chkKoukaOn", tabs, 2280, 1080, -1},   {"frmQ_Syu", tabs, 240, 1560, 2415},
        {"lblKankaku11", tabs, 2760, 1680, -1}, {"hscKankaku1", tabs, 2760, 2040, 1900},
        {"lblKankaku21", tabs, 2685, 2400, -1}, {"hscKankaku2", tabs, 2760, 2750, 1900},
        {"cmdSettei0", tabs, 1080, 4850, -1},   {"cmdSettei1", tabs, 3360, 4850, -1},
    };
    // Each horse row lies 1100 twips below the last: name label and box at left 120, speed label
    // and slider at 2100, jump label and slider 200 twips lower; for i = 2 txtEtc_NM2 sits at top
    // 1400, and the L_Uma_NM labels count 0 to 2, 3 to 5 and 6 to 8.
    for (int i = 1; i <= 3; ++i) {
        const int t = 1100 * (i - 1);
        rows.push_back({QStringLiteral("L_Uma_NM%1").arg(i - 1), panel, 120, t + 80, -1});
        rows.push_back({QStringLiteral("txtEtc_NM%1").arg(i), panel, 120, t + 300, 1815});
        rows.push_back({QStringLiteral("L_Uma_NM%1").arg(i + 2), panel, 2100, t + 80, -1});
        rows.push_back({QStringLiteral("hscEtc_Speed%1").arg(i), panel, 2100, t + 300, 2400});
        rows.push_back({QStringLiteral("L_Uma_NM%1").arg(i + 5), panel, 2100, t + 500, -1});
        rows.push_back({QStringLiteral("hscEtc_Jump%1").arg(i), panel, 2100, t + 700, 2400});
        // Down of course i and Up of course i + 1 share a row, 350 twips below the previous pair.
        rows.push_back({QStringLiteral("Down%1").arg(i), tabs, 4680, 3425 + 350 * (i - 1), -1});
        rows.push_back({QStringLiteral("Up%1").arg(i + 1), tabs, 5030, 3425 + 350 * (i - 1), -1});
    }
    for (int c = 1; c <= 4; ++c) {
        rows.push_back(
            {QStringLiteral("Label%1").arg(c + 3), tabs, 2760, std::array{3350, 3695, 4040, 4400}[c - 1], -1});
        rows.push_back({QStringLiteral("D_Uma_NM%1").arg(c), tabs, 3360, 3250 + 350 * (c - 1), 1335});
    }
    // Kinds 1 to 5 run down the left column 360 twips apart, 6 to 10 down the right, and 11 and 12
    // share a last row at 2400; kind 7 sits at left 1200, top 720.
    for (int k = 1; k <= 12; ++k) {
        const int left = k <= 5 || k == 11 ? 120 : 1200;
        const int top = k <= 5 ? 360 * k : k <= 10 ? 360 * (k - 5) : 2400;
        rows.push_back({QStringLiteral("chkQ_Syu%1").arg(k), frame, left, top, -1});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        QWidget* control = child<QWidget>(w, row.name);
        // The tab holding the control is shown first, as controls on a hidden page may not be laid
        // out.
        tabs->setCurrentIndex(
            tabs->indexOf(tabs->widget(0)->isAncestorOf(control) ? tabs->widget(0) : tabs->widget(1)));
        // mapTo gives the control's top-left in the origin's coordinates, which must equal the
        // listed twips converted by twips().
        EXPECT_EQ(control->mapTo(row.from, QPoint(0, 0)), QPoint(twips(row.left), twips(row.top)));
        if (row.width >= 0) {
            EXPECT_EQ(control->width(), twips(row.width));
        }
    }
}

// A value box shows 100 whole at its place, its unit ("%", "m") right of it inside the
// window, neither over the slider nor over each other. Where a unit would run past the edge of
// the window it moves left by just what it overhangs (then it ends exactly at the edge).
TEST_F(SetteiWindow, ValueBoxesShowAHundredWholeWithTheirUnits)
{
    // Every value at its top, so each box shows 100, the widest text it can hold.
    s.player.Etc_Speed = {0.0f, 40.0f, 40.0f, 40.0f};
    s.player.Etc_Jump = {0.0f, 1.0f, 1.0f, 1.0f};
    s.player.Set_Kankaku1 = 800;
    s.player.Set_Kankaku2 = 800;
    frmSettei w(s.player, s.session, sound, prompter, nullptr);
    w.show();
    auto* tabs = child<QTabWidget>(w, "SSTab1");
    struct Row {
        QString box, unit, slider;
        int left, top, unitLeft;  // unitLeft -1: right after the box
    };
    // The two distance units have a fixed place at 5280; the horse units have none and follow
    // their box.
    std::vector<Row> rows = {
        {"lblKankaku1", "lblKankaku12", "hscKankaku1", 4680, 1920, 5280},
        {"lblKankaku2", "lblKankaku22", "hscKankaku2", 4680, 2640, 5280},
    };
    for (int i = 1; i <= 3; ++i) {
        const int t = 1100 * (i - 1);
        // Speed boxes sit at left 4680, 200 twips below their row's top; jump boxes at 4700, 600
        // below.
        rows.push_back({QStringLiteral("lblEtc_Speed%1").arg(i), QStringLiteral("lblEtc_SpeedUnit%1").arg(i),
                        QStringLiteral("hscEtc_Speed%1").arg(i), 4680, t + 200, -1});
        rows.push_back({QStringLiteral("lblEtc_Jump%1").arg(i), QStringLiteral("lblEtc_JumpUnit%1").arg(i),
                        QStringLiteral("hscEtc_Jump%1").arg(i), 4700, t + 600, -1});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.box.toStdString());
        auto* box = child<QLabel>(w, row.box);
        auto* unit = child<QLabel>(w, row.unit);
        auto* slider = child<QWidget>(w, row.slider);
        ASSERT_TRUE(box != nullptr && unit != nullptr && slider != nullptr);
        tabs->setCurrentIndex(tabs->widget(0)->isAncestorOf(box) ? 0 : 1);
        QWidget* parent = box->parentWidget();
        // Edges are checked against the parent's contents rectangle, inside its border.
        const QRect inside = parent->contentsRect();
        // the text shown is the slider's 100, and all of it fits inside the border
        EXPECT_EQ(box->text(), QStringLiteral("100"));
        // Text width plus indent must fit the label's contents, so 100 is never clipped.
        EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()) + box->indent(), box->contentsRect().width());
        EXPECT_LE(unit->fontMetrics().horizontalAdvance(unit->text()), unit->width());
        // in the window, in this order: slider, box, unit
        EXPECT_LE(unit->geometry().right(), inside.right());
        EXPECT_LT(slider->geometry().right(), box->geometry().left());
        EXPECT_LT(box->geometry().right(), unit->geometry().left());
        // at their places, or moved left by just the unit's overhang
        // places in the grey panel count from the panel, on the race tab from the tabbed panel
        const QPoint origin = row.box.startsWith(u"lblEtc") ? QPoint(0, 0) : parent->mapTo(tabs, QPoint(0, 0));
        // The expected place in the parent's own coordinates.
        const QPoint place = QPoint(twips(row.left), twips(row.top)) - origin;
        EXPECT_EQ(box->y(), place.y());
        // With no fixed place the unit belongs directly after the box at its own place: at x plus
        // the box's width.
        const int unitPlace = row.unitLeft < 0 ? place.x() + box->width() : twips(row.unitLeft) - origin.x();
        // A unit left of its place may only have moved so far that it ends exactly at the right
        // edge.
        if (unit->x() < unitPlace) {
            EXPECT_EQ(unit->geometry().right(), inside.right()) << "moved further than its overhang";
        } else {
            EXPECT_EQ(unit->x(), unitPlace);
        }
        // A box left of its place must end one pixel before the unit: pushed by the unit and no
        // further.
        if (box->x() < place.x()) {
            EXPECT_EQ(box->geometry().right() + 1, unit->x()) << "moved further than the unit needs";
        } else {
            EXPECT_EQ(box->x(), place.x());
        }
    }
}

TEST_F(SetteiWindow, DownOfCourseOneThenOk)
{
    frmSettei w(s.player, s.session, sound, prompter, nullptr);
    click(w, "Down1");
    EXPECT_EQ(courseName(w, 1), QStringLiteral("うま1"));
    EXPECT_EQ(courseName(w, 2), QStringLiteral("たろう"));
    click(w, "cmdSettei0");
    // ＯＫ closes as accepted and writes the swap into the record.
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(s.player.Own_Course, 2);
    EXPECT_EQ(s.player.Etc_Course[1], 1);
    RaceParams next;
    // fillCourseTables reads only the saved record, so the player's name on course 2 shows the
    // swap was written.
    fillCourseTables(next, s.player);
    EXPECT_EQ(next.Horse_NM[2], QStringLiteral("たろう"));
    EXPECT_TRUE(sound.log.isEmpty());  // sound stayed on: the cheer is left alone
}

TEST_F(SetteiWindow, DownThenUpRestoresTheOrder)
{
    frmSettei w(s.player, s.session, sound, prompter, nullptr);
    // Down on course 1 and Up on course 2 swap the same pair, restoring the opening order.
    click(w, "Down1");
    click(w, "Up2");
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(courseName(w, c), c == 1 ? QStringLiteral("たろう") : QStringLiteral("うま%1").arg(c - 1));
    click(w, "Down3");
    click(w, "Up3");  // course 3 <-> 2 now: うま3, うま1 and うま2 rotate
    // Down3 first leaves うま3 on course 3 and うま2 on 4; Up3 then swaps courses 3 and 2, giving うま3,
    // うま1 and うま2 on courses 2 to 4.
    EXPECT_EQ(courseName(w, 2), QStringLiteral("うま3"));
    EXPECT_EQ(courseName(w, 3), QStringLiteral("うま1"));
    EXPECT_EQ(courseName(w, 4), QStringLiteral("うま2"));
}

// Typing into a name box changes the course editor at once, on whichever course the horse is.
TEST_F(SetteiWindow, TypingANameUpdatesTheCourseEditor)
{
    s.player.Etc_Course = {0, 2, 3, 4};  // horse 2 on course 3
    frmSettei w(s.player, s.session, sound, prompter, nullptr);
    auto* name2 = child<QLineEdit>(w, "txtEtc_NM2");
    // Selecting all makes the typed text replace うま2.
    name2->selectAll();
    type(name2, QStringLiteral("ぴかり"));
    EXPECT_EQ(courseName(w, 3), QStringLiteral("ぴかり"));
    click(w, "Down3");  // horse 2 moves to course 4
    // The cursor stays at the end of the box, so ん is appended.
    type(name2, QStringLiteral("ん"));
    EXPECT_EQ(courseName(w, 4), QStringLiteral("ぴかりん"));
    // Course 3 now holds horse 3 again and shows its name.
    EXPECT_EQ(courseName(w, 3), QStringLiteral("うま3"));

    auto* own = child<QLineEdit>(w, "txtOwn_NM");
    // The cursor moves to the end without selecting, so the typed text is appended to たろう.
    own->end(false);
    type(own, QStringLiteral("<b>"));
    // Text that looks like markup shows as typed in the plain-text label.
    EXPECT_EQ(courseName(w, 1), QStringLiteral("たろう<b>"));
    // cmdSettei2 is the OK on the other tab and saves the typed names too.
    click(w, "cmdSettei2");
    EXPECT_EQ(s.player.Etc_NM[2], QStringLiteral("ぴかりん"));
    EXPECT_EQ(s.player.Own_NM, QStringLiteral("たろう<b>"));
    RaceParams next;
    fillCourseTables(next, s.player);
    EXPECT_EQ(next.Horse_NM[4], QStringLiteral("ぴかりん"));
}

// Settings a mode does not use are hidden, and OK writes them back as they were.
TEST_F(SetteiWindow, HiddenByModeAndWrittenBackUnchanged)
{
    struct Case {
        const char* mode;
        QStringList hidden;
    };
    // Controls that stay visible in every mode.
    const QStringList always{"txtOwn_NM", "chkTenkey", "chkKoukaOn", "D_Uma_NM1", "Down1", "Up4", "cmdSettei0"};
    const QStringList candidates{"lblKyori",     "lstKyori",     "chkSpeeddown", "hscKankaku1", "lblKankaku1",
                                 "lblKankaku11", "lblKankaku12", "hscKankaku2",  "lblKankaku2", "lblKankaku21",
                                 "lblKankaku22", "frmQ_Syu",     "picSettei"};
    // Mode codes go through test::modeOf; each row lists the candidates that mode hides, HB and HG
    // hiding all of them.
    const Case cases[] = {
        {" B", {}},         {" G", {"frmQ_Syu", "chkSpeeddown"}}, {"WB", {"frmQ_Syu", "picSettei"}}, {"HB", candidates},
        {"HG", candidates},
    };
    for (const Case& c : cases) {
        AppState st = s;
        st.session.Play_Mode = test::modeOf(c.mode);
        // Values a shown-then-converted round trip would change: 404 and 21 land on halves, 0.29
        // is inexact in single precision; kind 7 on keeps a kind ticked with kind 1 off.
        st.player.Set_Kyori = 15;
        st.player.Set_Q_Syu[1] = kOff;
        st.player.Set_Q_Syu[7] = kOn;
        st.player.Set_Speeddown = kOn;
        st.player.Set_Kankaku1 = 404;
        st.player.Set_Kankaku2 = 616;
        st.player.Etc_Speed = {0.0f, 21.0f, 10.0f, 33.0f};
        st.player.Etc_Jump = {0.0f, 0.29f, 0.55f, 1.0f};
        // Kept to compare against after OK.
        const AppState before = st;
        frmSettei w(st.player, st.session, sound, prompter, nullptr);
        for (const QString& name : candidates)
            EXPECT_EQ(child<QWidget>(w, name)->isHidden(), c.hidden.contains(name))
                << c.mode << " " << name.toStdString();
        for (const QString& name : always)
            EXPECT_FALSE(child<QWidget>(w, name)->isHidden()) << c.mode << " " << name.toStdString();
        // OK is accepted in every mode, even where the kinds frame is hidden.
        click(w, "cmdSettei0");
        ASSERT_EQ(w.result(), QDialog::Accepted) << c.mode;
        EXPECT_EQ(st.player.Set_Kyori, before.player.Set_Kyori) << c.mode;
        EXPECT_EQ(st.player.Set_Q_Syu, before.player.Set_Q_Syu) << c.mode;
        EXPECT_EQ(st.player.Set_Speeddown, before.player.Set_Speeddown) << c.mode;
        EXPECT_EQ(st.player.Set_Kankaku1, before.player.Set_Kankaku1) << c.mode;
        EXPECT_EQ(st.player.Set_Kankaku2, before.player.Set_Kankaku2) << c.mode;
        EXPECT_EQ(st.player.Etc_Speed, before.player.Etc_Speed) << c.mode;
        EXPECT_EQ(st.player.Etc_Jump, before.player.Etc_Jump) << c.mode;
        EXPECT_EQ(st.player.Etc_NM, before.player.Etc_NM) << c.mode;
        // A mode code not starting with a space runs the player's horse alone; with a space all
        // four courses race.
        const bool alone = c.mode[0] != ' ';
        RaceParams next;
        deriveRaceParameters(next, st.player, st.session.Play_Mode);
        EXPECT_EQ(next.Horse_First, alone ? st.player.Own_Course : 1) << c.mode;
        EXPECT_EQ(next.Horse_Last, alone ? st.player.Own_Course : 4) << c.mode;
    }
}

TEST_F(SetteiWindow, CancelChangesNothing)
{
    // Both cancel buttons, one per tab, are tried, each on a fresh copy of the state.
    for (const char* cancel : {"cmdSettei1", "cmdSettei3"}) {
        AppState st = s;
        const AppState before = st;
        frmSettei w(st.player, st.session, sound, prompter, nullptr);
        // Every kind of control is touched before cancelling: a swap, a name, both switches, two
        // sliders and the list.
        click(w, "Down2");
        child<QLineEdit>(w, "txtOwn_NM")->setText(QStringLiteral("べつ"));
        child<QCheckBox>(w, "chkKoukaOn")->setChecked(false);
        child<QCheckBox>(w, "chkTenkey")->setChecked(true);
        child<QScrollBar>(w, "hscKankaku1")->setValue(99);
        child<QScrollBar>(w, "hscEtc_Speed2")->setValue(70);
        child<QListWidget>(w, "lstKyori")->setCurrentRow(2);
        click(w, cancel);
        EXPECT_EQ(w.result(), QDialog::Rejected);
        // None of the touched settings, nor the race names in params, may have changed.
        EXPECT_TRUE(
            st.player.Own_NM == before.player.Own_NM && st.player.Own_Course == before.player.Own_Course
            && st.player.Etc_Course == before.player.Etc_Course && st.player.Set_KoukaOn == before.player.Set_KoukaOn
            && st.player.Set_Tenkey == before.player.Set_Tenkey && st.player.Set_Kankaku1 == before.player.Set_Kankaku1
            && st.player.Etc_Speed == before.player.Etc_Speed && st.player.Set_Kyori == before.player.Set_Kyori
            && st.params.Horse_NM == before.params.Horse_NM)
            << cancel;
    }
    // Cancel neither stops nor starts the cheer and shows no message.
    EXPECT_TRUE(sound.log.isEmpty());
    EXPECT_TRUE(prompter.shown.isEmpty());
}

// No button is the default: Enter in a name box or the list leaves the window open with
// nothing saved; Enter on a focused "ＯＫ" or "キャンセル" presses that button.
TEST_F(SetteiWindow, EnterPressesOnlyAFocusedButton)
{
    struct Row {
        const char* target;
        bool closes;
        bool applies;
    };
    // Name boxes and the list keep the window open; both OKs close and apply, both cancels close
    // without applying.
    const Row rows[] = {
        {"txtOwn_NM", false, false}, {"txtEtc_NM2", false, false}, {"lstKyori", false, false},
        {"cmdSettei0", true, true},  {"cmdSettei1", true, false},  {"cmdSettei2", true, true},
        {"cmdSettei3", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.target);
        AppState st = s;
        frmSettei w(st.player, st.session, sound, prompter, nullptr);
        w.show();
        // A changed name shows afterwards whether anything was written.
        child<QLineEdit>(w, "txtOwn_NM")->setText(QStringLiteral("はやて"));
        QWidget* target = child<QWidget>(w, row.target);
        auto* tabs = child<QTabWidget>(w, "SSTab1");
        // The tabs are stepped through until the target's page is shown, since a hidden control
        // cannot take focus.
        for (int page = 0; page < tabs->count() && !target->isVisible(); ++page)
            tabs->setCurrentIndex(page);
        ASSERT_TRUE(target->isVisible());
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_EQ(!w.isVisible(), row.closes);
        EXPECT_EQ(w.result() == QDialog::Accepted, row.applies);
        // Compared with the fixture's name, which this copy of the state never touches.
        EXPECT_EQ(st.player.Own_NM, row.applies ? QStringLiteral("はやて") : s.player.Own_NM);
    }
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(SetteiWindow, SlidersShowTheirValueAndOkConvertsIt)
{
    frmSettei w(s.player, s.session, sound, prompter, nullptr);
    // Each label follows its slider at once, before any OK.
    child<QScrollBar>(w, "hscKankaku2")->setValue(100);
    EXPECT_EQ(child<QLabel>(w, "lblKankaku2")->text(), QStringLiteral("100"));
    child<QScrollBar>(w, "hscEtc_Speed3")->setValue(55);
    EXPECT_EQ(child<QLabel>(w, "lblEtc_Speed3")->text(), QStringLiteral("55"));
    child<QScrollBar>(w, "hscEtc_Jump1")->setValue(35);
    child<QCheckBox>(w, "chkKoukaOn")->setChecked(false);
    child<QListWidget>(w, "lstKyori")->setCurrentRow(1);
    // OK on the other tab converts: 100 m to 800, 55 % to 22, 35 % to 0.35, list row 1 to
    // Set_Kyori 10, and turning sound off logs a single stop.
    click(w, "cmdSettei2");
    EXPECT_EQ(s.player.Set_Kankaku2, 800);
    EXPECT_EQ(s.player.Etc_Speed[3], 22.0f);
    EXPECT_EQ(s.player.Etc_Jump[1], 0.35f);
    EXPECT_EQ(s.player.Set_Kyori, 10);
    EXPECT_EQ(s.player.Set_KoukaOn, kOff);
    EXPECT_EQ(sound.log, QStringList{"stop"});

    // A second window over the saved state, where sound is now off; switching it back on stops and
    // then loops the cheer.
    AppState again = s;
    test::RecordingSound sound2;
    frmSettei w2(again.player, again.session, sound2, prompter, nullptr);
    child<QCheckBox>(w2, "chkKoukaOn")->setChecked(true);
    click(w2, "cmdSettei0");
    EXPECT_EQ(sound2.log, (QStringList{"stop", "loop:Kansei.wav"}));
}

// A study race needs at least one kind of question: OK keeps the window open and says so.
TEST_F(SetteiWindow, StudyModeRefusesNoQuestionKind)
{
    // Snapshot to prove the refused OK wrote nothing.
    const AppState before = s;
    frmSettei w(s.player, s.session, sound, prompter, nullptr);
    w.show();
    child<QCheckBox>(w, "chkQ_Syu1")->setChecked(false);
    child<QCheckBox>(w, "chkKoukaOn")->setChecked(false);
    // With no kind ticked in Study mode OK shows one message, logged as title and text joined by a
    // bar.
    click(w, "cmdSettei2");
    EXPECT_EQ(prompter.shown,
              QStringList{"もんだいの しゅるいが ありません|もんだいの しゅるいを ひとつ いじょう えらんでね！"});
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(child<QTabWidget>(w, "SSTab1")->currentIndex(), 1);  // where the kinds are
    EXPECT_EQ(s.player.Set_Q_Syu, before.player.Set_Q_Syu);
    // Even the sound switch is unwritten: the refusal comes before any value is saved.
    EXPECT_EQ(s.player.Set_KoukaOn, before.player.Set_KoukaOn);
    EXPECT_TRUE(sound.log.isEmpty());

    // One ticked kind is enough; OK on the first tab then closes the window.
    child<QCheckBox>(w, "chkQ_Syu12")->setChecked(true);
    click(w, "cmdSettei0");
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(s.player.Set_Q_Syu[12], kOn);
    EXPECT_EQ(s.player.Set_Q_Syu[1], kOff);

    // in game mode the kinds are not used, so none checked is fine
    AppState game = before;
    game.session.Play_Mode = PlayMode::Game;
    game.player.Set_Q_Syu.fill(kOff);
    test::FakePrompter quiet;
    // A separate prompter proves no message was raised in game mode.
    frmSettei g(game.player, game.session, sound, quiet, nullptr);
    click(g, "cmdSettei0");
    EXPECT_EQ(g.result(), QDialog::Accepted);
    EXPECT_TRUE(quiet.shown.isEmpty());
}

}  // namespace
}  // namespace pako

namespace pako {
namespace {

// The third tab, "おうちのかたへ": three check boxes, each with its explanation, showing the
// selected child's aids from the store; the two other tabs keep theirs.
TEST_F(SetteiWindow, AidsTabShowsTheChildsAids)
{
    // Aids are kept for two children; the window must show たろう's and ignore はなこ's.
    test::FakeAidsStore store;
    store.kept.insert(QStringLiteral("たろう"), LearningAids{false, true, false});
    store.kept.insert(QStringLiteral("はなこ"), LearningAids{true, false, true});
    // The store comes as the last argument; without it the aids tab behaves as in
    // WithoutAStoreTheAidsStayOff.
    frmSettei w(s.player, s.session, sound, prompter, nullptr, &store);
    auto* tabs = child<QTabWidget>(w, "SSTab1");
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("うませってい"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("レースせってい"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("おうちのかたへ"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    struct Box {
        const char* name;
        const char* caption;
        bool checked;
    };
    // Captions and ticks in the order ShowAnswer, Wait, Hint must match たろう's {false, true,
    // false}, and each box sits directly on the third page.
    for (const Box& b : {Box{"chkShowAnswer", "こたえを みせる", false}, Box{"chkWait", "まってくれる うま", true},
                         Box{"chkHint", "はじめの ヒント", false}}) {
        SCOPED_TRACE(b.name);
        auto* box = child<QCheckBox>(w, b.name);
        EXPECT_EQ(box->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(box->isChecked(), b.checked);
        EXPECT_TRUE(box->isEnabled());
        EXPECT_EQ(box->parentWidget(), tabs->widget(2));
        // Each box has an explanation label named after it plus Text, longer than 20 characters.
        auto* text = child<QLabel>(w, QString::fromLatin1(b.name) + QStringLiteral("Text"));
        EXPECT_GT(text->text().size(), 20);
    }
    EXPECT_TRUE(child<QLabel>(w, "chkShowAnswerText")->text().contains(QStringLiteral("7+1=8")));
    EXPECT_TRUE(child<QLabel>(w, "chkWaitText")->text().contains(QStringLiteral("ハイ・スコア")));
    EXPECT_TRUE(child<QLabel>(w, "chkHintText")->text().contains(QStringLiteral("← を おしてね！")));
    // With a store present the unavailable notice is never created.
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblAidsUnavailable")), nullptr);
}

// OK on any tab keeps the aids for the selected child only, and only when they changed; cancel
// keeps nothing; a store that refuses says so, and the other settings are kept all the same.
TEST_F(SetteiWindow, AidsAreSavedForTheSelectedChildOnOk)
{
    // saves counts store writes, kept is what たろう holds afterwards, and messages counts prompts
    // shown.
    struct Case {
        const char* what;
        const char* button;
        bool tick;
        bool refuse;
        int saves;
        LearningAids kept;
        int messages;
    };
    const LearningAids ticked{true, false, true};
    // Ticking ShowAnswer and Hint on たろう's empty entry gives {true, false, true}; cmdAids1 is the
    // aids tab's cancel; a refusing store still counts one attempt but keeps nothing.
    const Case cases[] = {
        {"ok on the aids tab", "cmdAids0", true, false, 1, ticked, 0},
        {"ok on the horse tab", "cmdSettei2", true, false, 1, ticked, 0},
        {"nothing changed", "cmdSettei0", false, false, 0, LearningAids{}, 0},
        {"cancel", "cmdAids1", true, false, 0, LearningAids{}, 0},
        {"the store refuses", "cmdAids0", true, true, 1, LearningAids{}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::FakeAidsStore store;
        store.refuseSaves = c.refuse;
        store.kept.insert(QStringLiteral("はなこ"), LearningAids{false, true, false});
        // The fixture's prompter and player record carry over between cases, so both are reset
        // here.
        prompter.shown.clear();
        s.player.Own_NM = QStringLiteral("たろう");
        frmSettei w(s.player, s.session, sound, prompter, nullptr, &store);
        // The new name shows the aids stay under たろう rather than the typed name, and shows
        // afterwards whether the other settings were written.
        child<QLineEdit>(w, "txtOwn_NM")->setText(QStringLiteral("はやて"));
        if (c.tick) {
            child<QCheckBox>(w, "chkShowAnswer")->setChecked(true);
            child<QCheckBox>(w, "chkHint")->setChecked(true);
        }
        click(w, c.button);
        EXPECT_EQ(store.saves, c.saves);
        EXPECT_EQ(store.kept.value(QStringLiteral("たろう")), c.kept);
        // はなこ's aids are never touched, whatever the button.
        EXPECT_EQ(store.kept.value(QStringLiteral("はなこ")), (LearningAids{false, true, false}));
        EXPECT_EQ(prompter.shown.size(), c.messages);
        if (c.messages > 0) {
            EXPECT_EQ(prompter.shown.first(), kAidsSaveErrorTitle + u'|' + kAidsSaveErrorText);
        }
        const bool ok = QString::fromLatin1(c.button) != QStringLiteral("cmdAids1");
        // Every case except cancel writes the name, even when the store refuses the aids.
        EXPECT_EQ(s.player.Own_NM, ok ? QStringLiteral("はやて") : QStringLiteral("たろう"));
    }
}

// Without a store the aids stay off: the boxes are shown unticked and cannot be ticked, the
// tab says why, and OK works as ever.
TEST_F(SetteiWindow, WithoutAStoreTheAidsStayOff)
{
    frmSettei w(s.player, s.session, sound, prompter, nullptr);
    for (const char* name : {"chkShowAnswer", "chkWait", "chkHint"}) {
        auto* box = child<QCheckBox>(w, name);
        EXPECT_FALSE(box->isChecked()) << name;
        EXPECT_FALSE(box->isEnabled()) << name;
    }
    // checkedAids reports every aid off.
    EXPECT_EQ(w.checkedAids(), LearningAids{});
    EXPECT_FALSE(child<QLabel>(w, "lblAidsUnavailable")->text().isEmpty());
    // OK on the aids tab accepts without any message.
    click(w, "cmdAids0");
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(prompter.shown.isEmpty());
}

}  // namespace
}  // namespace pako
