// What the fuzz targets hold every reader to, and a failure that libFuzzer reports as a crash
// (with the input saved), so that a broken promise is caught like any sanitizer report.
#pragma once

#include "common/state.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

namespace pako::fuzz {

[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline void check(bool ok, const char* what)
{
    if (!ok)
        fail(what);
}

// A stored code that is no character reads as U+FFFD, which code page 932 cannot hold and so
// is written back as "?": the one change a text may undergo between reading and writing.
inline QString asWrittenBack(const QString& text)
{
    QString t = text;
    t.replace(QChar(QChar::ReplacementCharacter), u'?');
    return t;
}

// Everything the player's data file holds, compared field by field.
inline bool samePlayerFields(const AppState& a, const AppState& b, bool namesAsWrittenBack)
{
    auto name = [namesAsWrittenBack](const QString& t) { return namesAsWrittenBack ? asWrittenBack(t) : t; };
    if (a.Set_Kyori != b.Set_Kyori || a.Set_Q_Syu != b.Set_Q_Syu || a.Set_Speeddown != b.Set_Speeddown
        || a.Set_Tenkey != b.Set_Tenkey || a.Set_KoukaOn != b.Set_KoukaOn || a.Set_Kankaku1 != b.Set_Kankaku1
        || a.Set_Kankaku2 != b.Set_Kankaku2 || a.Own_Course != b.Own_Course || name(a.Own_NM) != b.Own_NM
        || a.Etc_Course != b.Etc_Course || a.Etc_Speed != b.Etc_Speed || a.Etc_Jump != b.Etc_Jump
        || a.Seiseki != b.Seiseki)
        return false;
    for (int i = 1; i <= 3; ++i) {
        if (name(a.Etc_NM[static_cast<size_t>(i)]) != b.Etc_NM[static_cast<size_t>(i)])
            return false;
    }
    return true;
}

}  // namespace pako::fuzz
