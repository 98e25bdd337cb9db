// The program's help: the document Pako_Rin.html among the program's own data, shown in a
// window of our own so that no outside viewer is needed.
#pragma once

#include <QString>
#include <QTextBrowser>

#include <optional>

class QWidget;

namespace pako {

class Prompter;

// The help window's viewer. It loads nothing but regular files of at most kMaxHelpFileBytes
// inside its own folder (the document's): no device, no named pipe, no link leading out of
// the folder, no other scheme. A picture must also be of a sane size once decoded. Whatever
// is refused shows as missing (an empty resource).
class HelpBrowser : public QTextBrowser {
public:
    explicit HelpBrowser(const QString& folder, QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;

    // The bytes of `path` when the rules above let it be read.
    static std::optional<QByteArray> readHelpFile(const QString& folder, const QString& path);

    static constexpr qint64 kMaxHelpFileBytes = 2 * 1024 * 1024;
    static constexpr int kMaxPictureSide = 4096;

private:
    QString m_folder;
};

// Opens "Pako_Rin.html" in `folder` in the help window (not modal; an open one is brought to
// the front instead of opening a second). Without a document HelpBrowser may read, the player
// gets a message through `p` and nothing else happens.
void showHelp(QWidget* parent, const QString& folder, Prompter& p);

}  // namespace pako
