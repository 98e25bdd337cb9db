// The registration window: a child types a name, and the name becomes a player with a new
// data file of default settings. A name already registered can start afresh after a Yes.
// Modal over the title window, which adds and selects the name from what this one reports.
#pragma once

#include "common/prompter.h"
#include "common/state.h"

#include <QDialog>
#include <QString>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pako {

class frmNM_IN : public QDialog {
    Q_OBJECT
public:
    // A registered name becomes the session's player, with a new player's data.
    frmNM_IN(Session& session, PlayerData& player, Prompter& prompter, QWidget* parent);

    // After accept(): the name registered, and whether the title list must append it (false:
    // the name was already listed and its old data were replaced).
    QString registeredName() const { return m_name; }
    bool wasNew() const { return m_wasNew; }

    // Index 0 registers, index 1 closes without any change.
    void cmdNM_IN_Click(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void registerName();

    Session& m_session;
    PlayerData& m_player;
    Prompter& m_prompter;
    QLabel* lblNM_IN = nullptr;
    QLineEdit* txtNM_IN = nullptr;
    std::array<QPushButton*, 2> cmdNM_IN{};
    QString m_name;
    bool m_wasNew = false;
};

}  // namespace pako
