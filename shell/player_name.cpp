#include "shell/player_name.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace pako {

static bool isForbidden(QChar c)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    return forbidden.contains(c) || c.category() == QChar::Other_Control;
}

static bool isEdge(QChar c) { return c == u'.' || c.isSpace(); }

// The data file keeps every character as its code page 932 code; a character without one
// would come back as something else, and the player's name would no longer match its file.
static bool storableInCodePage932(const QString& name)
{
    QStringEncoder encoder("windows-31j");
    if (!encoder.isValid())
        return false;
    const QByteArray bytes = encoder.encode(name);
    if (encoder.hasError())
        return false;
    QStringDecoder decoder("windows-31j");
    const QString back = decoder.decode(bytes);
    return !decoder.hasError() && back == name;
}

NameProblem playerNameProblem(const QString& appPath, const QString& name)
{
    if (name.isEmpty())
        return NameProblem::Empty;
    for (QChar c : name) {
        if (isForbidden(c))
            return NameProblem::ForbiddenCharacter;
    }
    // Also catches "." and "..": some file systems drop trailing dots and spaces, and a
    // leading dot hides the file from the player list.
    if (isEdge(name.front()) || isEdge(name.back()))
        return NameProblem::EdgeSpaceOrDot;
    if (!storableInCodePage932(name))
        return NameProblem::NotStorable;
    if (QFile::encodeName(name + QStringLiteral(".dat")).size() > kMaxFileNameBytes
        || QFile::encodeName(appPath + name + QStringLiteral(".dat")).size() > kMaxPathBytes)
        return NameProblem::TooLong;
    return NameProblem::None;
}

QString nameProblemTitle(NameProblem problem)
{
    if (problem == NameProblem::Empty)
        return QStringLiteral("なまえがはいってません");
    return QStringLiteral("つかえない なまえです");
}

QString nameProblemText(NameProblem problem)
{
    switch (problem) {
    case NameProblem::None: return QString();
    case NameProblem::Empty: return QStringLiteral("なまえをいれてね！");
    case NameProblem::ForbiddenCharacter:
    case NameProblem::NotStorable:
        return QStringLiteral("なまえに つかえない もじが はいっています！ ほかの もじで いれてね！");
    case NameProblem::EdgeSpaceOrDot:
        return QStringLiteral("なまえの さいしょと さいごに くうはくや「.」は いれないでね！");
    case NameProblem::TooLong: return QStringLiteral("なまえが ながすぎます！ もっと みじかく してね！");
    }
    return QString();
}

}  // namespace pako
