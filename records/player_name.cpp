#include "records/player_name.h"

#include "records/coded_text.h"
#include "records/save_file.h"

#include <QFile>
#include <QList>

#include <algorithm>

namespace pako {

static bool isForbidden(QChar c)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    return forbidden.contains(c) || c.category() == QChar::Other_Control;
}

static bool isEdge(QChar c) { return c == u'.' || c.isSpace(); }

// The data file keeps every character as its code page 932 code (the player's horse is named
// after the player); a character without one would be stored as "?".
static bool storableInCodePage932(const QString& name)
{
    Cp932Codec codec;
    const QList<uint> points = name.toUcs4();
    return std::all_of(points.begin(), points.end(),
                       [&codec](uint ch) { return ch == u'?' || codec.codeOf(static_cast<char32_t>(ch)) != u'?'; });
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
    // A save writes a temporary file whose name is kSaveTempSuffixBytes longer than the data
    // file's before it renames it; that name must fit as well, or no save could ever succeed.
    if (QFile::encodeName(name + QStringLiteral(".dat")).size() + kSaveTempSuffixBytes > kMaxFileNameBytes
        || QFile::encodeName(appPath + name + QStringLiteral(".dat")).size() + kSaveTempSuffixBytes > kMaxPathBytes)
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
