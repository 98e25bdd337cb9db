#include "widgets/help_window.h"

#include "common/look.h"
#include "common/prompter.h"
#include "common/state.h"
#include "widgets/window_place.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

namespace pako {

namespace {

const char* const kWindowName = "helpWindow";

QWidget* openHelpWindow(QWidget* parent, const QString& path, const QString& folder)
{
    // A child of the opener, so it goes when the opener goes; a window of its own all the same.
    auto* window = new QWidget(parent, Qt::Window);
    window->setObjectName(QString::fromLatin1(kWindowName));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(windowCaption(QStringLiteral("せつめい")));
    window->resize(680, 600);

    auto* browser = new QTextBrowser(window);
    browser->setObjectName(QStringLiteral("helpText"));
    browser->setFont(gothicFont(11));
    // The document is ours and sits beside the game: links stay inside it, nothing is
    // handed to an outside program.
    browser->setOpenExternalLinks(false);
    browser->setSearchPaths({folder});
    browser->setSource(QUrl::fromLocalFile(path));

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser);

    centreOnScreen(window, parent);
    return window;
}

}  // namespace

void showHelp(QWidget* parent, const QString& folder, Prompter& p)
{
    const QString path = QDir(folder).filePath(QStringLiteral("Pako_Rin.html"));
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        p.exclamation(parent, QStringLiteral("ヘルプ"), QStringLiteral("せつめいの ファイルが みつかりません！"));
        return;
    }
    probe.close();

    QWidget* window = parent ? parent->findChild<QWidget*>(QString::fromLatin1(kWindowName),
                                                           Qt::FindDirectChildrenOnly)
                             : nullptr;
    if (!window)
        window = openHelpWindow(parent, path, folder);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace pako
