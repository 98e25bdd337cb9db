#include "widgets/help_window.h"

#include "common/file_read.h"
#include "common/look.h"
#include "common/prompter.h"
#include "common/state.h"
#include "widgets/view_zoom.h"
#include "widgets/window_place.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QScreen>
#include <QTextDocument>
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

    auto* browser = new HelpBrowser(folder, window);
    browser->setObjectName(QStringLiteral("helpText"));
    browser->setFont(gothicFont(11));
    // The document is ours and sits beside the game: links stay inside it, nothing is
    // handed to an outside program.
    browser->setOpenExternalLinks(false);
    browser->setSource(QUrl::fromLocalFile(path));

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser);
    // at the zoom of the window it was opened from: the text, and the window's first size, as
    // far as the screen has room (the text scrolls)
    const double zoom = windowZoom(parent);
    applyZoom(window, zoom);
    window->resize(boundedToScreen(QSize(qRound(680 * zoom), qRound(600 * zoom)), parent));

    centreOnScreen(window, parent);
    window->move(keptOnScreen(window->pos(), window->size(), parent));
    return window;
}

}  // namespace

HelpBrowser::HelpBrowser(const QString& folder, QWidget* parent)
    : QTextBrowser(parent), m_folder(QFileInfo(folder).canonicalFilePath())
{}

std::optional<QByteArray> HelpBrowser::readHelpFile(const QString& folder, const QString& path)
{
    // Links resolved first: a link inside the folder to /dev/zero or to a file elsewhere is
    // judged by where it leads.
    const QString home = QFileInfo(folder).canonicalFilePath();
    const QString real = QFileInfo(path).canonicalFilePath();
    if (home.isEmpty() || real.isEmpty() || !real.startsWith(home + u'/'))
        return std::nullopt;
    return readRegularFile(real, kMaxHelpFileBytes);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    // What is refused comes back as something, never as no answer: given no answer (or for a
    // picture, no picture), QTextDocument and its picture handler open and read the file
    // themselves, whatever it is. A refused picture is the "missing file" mark Qt shows.
    QVariant refused = QVariant(QByteArray());
    if (type == QTextDocument::ImageResource) {
        QImage missing(QStringLiteral(":/qt-project.org/styles/commonstyle/images/file-16.png"));
        if (missing.isNull()) {
            missing = QImage(1, 1, QImage::Format_ARGB32);
            missing.fill(Qt::transparent);
        }
        refused = missing;
    }
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    if (!url.isLocalFile())
        return refused;
    const std::optional<QByteArray> bytes = readHelpFile(m_folder, url.toLocalFile());
    if (!bytes)
        return refused;
    if (type != QTextDocument::ImageResource)
        return *bytes;
    // A small file can still unpack into a picture of gigabytes.
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide)
        return refused;
    const QImage picture = reader.read();
    return picture.isNull() ? refused : QVariant(picture);
}

void showHelp(QWidget* parent, const QString& folder, Prompter& p)
{
    const QString path = QDir(folder).filePath(QStringLiteral("Pako_Rin.html"));
    if (!HelpBrowser::readHelpFile(folder, path)) {
        p.exclamation(parent, QStringLiteral("ヘルプ"), QStringLiteral("せつめいの ファイルが みつかりません！"));
        return;
    }

    QWidget* window =
        parent ? parent->findChild<QWidget*>(QString::fromLatin1(kWindowName), Qt::FindDirectChildrenOnly) : nullptr;
    if (!window)
        window = openHelpWindow(parent, path, folder);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace pako
