// Which names can become a player. A player's name is the base of its files in the working
// folder (name.dat, name.wrg) and is stored in the data file in code page 932, so a name
// must be a plain, storable file name: it may never reach another folder, name a folder
// itself, be changed by the file system, or lose characters in the data file.
#pragma once

#include <QString>

namespace pako {

enum class NameProblem {
    None,
    Empty,
    ForbiddenCharacter,  // / \ : * ? " < > | or a control character
    EdgeSpaceOrDot,      // "." "..", or spaces / dots at either end
    TooLong,             // the file name or the whole path, or those of the temporary file a save
                         // writes first, is longer than a file system takes
    NotStorable,         // a character code page 932 has no code for
};

// Checks name as the base of appPath + name + ".dat" (and ".wrg", of the same length).
NameProblem playerNameProblem(const QString& appPath, const QString& name);

// The exclamation message for a refused name (title and text), in the game's hiragana.
QString nameProblemTitle(NameProblem problem);
QString nameProblemText(NameProblem problem);

// The longest file name, in bytes of its encoded form, that the file systems we run on take.
constexpr int kMaxFileNameBytes = 255;
// The longest full path, in bytes, that can be opened (PATH_MAX less the terminating zero).
constexpr int kMaxPathBytes = 4095;

}  // namespace pako
