// The settings window: the player's horses on one tab, the race on the other, and on a third
// the learning aids a parent can switch on for the child. It edits a SettingsForm
// (settings/settings_form.h) and the aids, and writes them back on OK (the aids into their
// store); either cancel, or closing the window, changes nothing. Modal over the race window,
// which refreshes its indicators and saves the data file after it closes, in every case.
#pragma once

#include "common/interfaces.h"
#include "common/learning_aids.h"
#include "common/prompter.h"
#include "common/state.h"
#include "settings/settings_form.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;
class QTabWidget;
class QToolButton;

namespace pako {

// Shown when OK is pressed in study mode with no question kind checked.
inline const QString kNoKindTitle = QStringLiteral("もんだいの しゅるいが ありません");
inline const QString kNoKindText = QStringLiteral("もんだいの しゅるいを ひとつ いじょう えらんでね！");

// Shown when the store did not take the aids chosen on OK (the other settings are kept).
inline const QString kAidsSaveErrorTitle = QStringLiteral("データ エラー");
inline const QString kAidsSaveErrorText = QStringLiteral("おうちのかたへの せっていを ほぞん できませんでした！");

class frmSettei : public QDialog {
    Q_OBJECT
public:
    // aids: where the child's learning aids are kept; without one they stay off and the third
    // tab says why.
    frmSettei(PlayerData& player, const Session& session, SoundSink& sound, Prompter& prompter, QWidget* raceWindow,
              AidsStore* aids = nullptr);

    const SettingsForm& form() const { return m_form; }
    // The aids as the third tab shows them.
    LearningAids checkedAids() const;

    // Index 0 and 2: OK of either tab; 1 and 3: cancel of either tab.
    void cmdSettei_Click(int index);
    void Down_Click(int index);
    void Up_Click(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPoint pageOrigin() const;
    int pageWidth() const;
    void buildHorseTab(QWidget* page);
    void percentRow(const QString& caption, int captionIndex, const QString& what, int i, int min, int max,
                    int captionTop, int sliderTop, int valueLeft, int valueTop, std::array<QScrollBar*, 4>& sliders,
                    std::array<QLabel*, 4>& values, std::array<int, 4>& percents);
    void buildRaceTab(QWidget* page);
    void buildAidsTab(QWidget* page);
    bool saveAids();
    void loadControls();
    void hideByMode();
    void readChecks();
    void showCourse(int course);
    void placeWindow(QWidget* raceWindow);

    PlayerData& m_player;
    const Session& m_session;
    SoundSink& m_sound;
    Prompter& m_prompter;
    SettingsForm m_form;

    QTabWidget* SSTab1 = nullptr;
    // horses
    QLabel* Label2 = nullptr;
    QLineEdit* txtOwn_NM = nullptr;
    QFrame* picSettei = nullptr;
    std::array<QLineEdit*, 4> txtEtc_NM{};
    std::array<QScrollBar*, 4> hscEtc_Speed{};
    std::array<QLabel*, 4> lblEtc_Speed{};
    std::array<QScrollBar*, 4> hscEtc_Jump{};
    std::array<QLabel*, 4> lblEtc_Jump{};
    // race
    QLabel* lblKyori = nullptr;
    QListWidget* lstKyori = nullptr;
    QCheckBox* chkSpeeddown = nullptr;
    QCheckBox* chkTenkey = nullptr;
    QCheckBox* chkKoukaOn = nullptr;
    QGroupBox* frmQ_Syu = nullptr;
    std::array<QCheckBox*, 13> chkQ_Syu{};
    QLabel* lblKankaku11 = nullptr;
    QScrollBar* hscKankaku1 = nullptr;
    QLabel* lblKankaku1 = nullptr;
    QLabel* lblKankaku12 = nullptr;
    QLabel* lblKankaku21 = nullptr;
    QScrollBar* hscKankaku2 = nullptr;
    QLabel* lblKankaku2 = nullptr;
    QLabel* lblKankaku22 = nullptr;
    std::array<QLabel*, 5> D_Uma_NM{};
    std::array<QToolButton*, 5> Down{};
    std::array<QToolButton*, 5> Up{};
    std::array<QPushButton*, 4> cmdSettei{};
    // learning aids
    AidsStore* m_aidsStore = nullptr;
    LearningAids m_aids;  // as loaded
    QCheckBox* chkShowAnswer = nullptr;
    QCheckBox* chkWait = nullptr;
    QCheckBox* chkHint = nullptr;
    std::array<QPushButton*, 2> cmdAids{};  // OK, cancel
};

}  // namespace pako
