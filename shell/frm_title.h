// The title window: the player list, the five mode buttons, registration and quit. It lives for
// the whole run; a mode launch hides it and the race window shows it again when it closes.
#pragma once

#include "common/services.h"

#include <QImage>
#include <QMainWindow>
#include <QPointer>

#include <array>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace pako {

class PictureWidget;

class frmTitle : public QMainWindow {
    Q_OBJECT
public:
    explicit frmTitle(AppServices& services, QWidget* parent = nullptr);

    // Start-up: AppPath, centring, caption, the player list, the first background.
    // `folderProblem`, when not empty, says why the children's folder cannot be used: the window
    // then shows it in place of the list, which stays empty, and registers nobody.
    void startUp(const QString& currentDir, const QString& folderProblem = {});

    // The folder of the help document (the program's own data, not the children's folder).
    void setHelpFolder(const QString& folder) { m_helpFolder = folder; }
    QString helpDocument() const;

    QListWidget* lstTitle() const { return m_list; }
    QPushButton* cmdtitle(int index) const { return m_buttons[static_cast<size_t>(index)]; }
    QWidget* raceWindow() const { return m_raceWindow; }
    int lastScheme() const { return m_lastScheme; }

    void cmdtitle_Click(int index);
    void Timer1_Timer();

    // Adds a registered name to the list (when new) and selects it.
    void selectPlayer(const QString& name, bool append);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fillPlayerList();
    void drawBackground();
    void applyWindowZoom();
    void showFolderProblem(const QString& problem);
    bool playerChosen();
    void launchMode(PlayMode mode);
    void openProgress();
    void openRegistration();
    void openHelp();
    void openAbout();

    AppServices& m_services;
    AppState& m_state;
    PictureWidget* m_client = nullptr;
    QLabel* m_text1 = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_folderProblem = nullptr;
    QString m_folderProblemText;
    QString m_helpFolder;
    std::array<QPushButton*, 7> m_buttons{};
    QTimer* m_timer1 = nullptr;
    QImage m_background;
    int m_lastScheme = 0;
    QPointer<QWidget> m_raceWindow;
};

}  // namespace pako
