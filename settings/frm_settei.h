// The settings window: the player's horses on one tab, the race on the other. It edits a
// SettingsForm (settings/settings_form.h) and writes it back on OK; either cancel, or closing
// the window, changes nothing. Modal over the race window, which refreshes its indicators
// and saves the data file after it closes, in every case.
#pragma once

#include "common/interfaces.h"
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

class frmSettei : public QDialog {
    Q_OBJECT
public:
    frmSettei(PlayerData& player, const Session& session, SoundSink& sound, Prompter& prompter, QWidget* raceWindow);

    const SettingsForm& form() const { return m_form; }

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
};

}  // namespace pako
