/*
 * Play modes and their codes convert both ways through one table, so the two directions agree.
 */
#include "common/play_mode.h"

#include <array>
#include <utility>

namespace pako {

namespace {

// The leading spaces belong to the codes and are matched exactly, so "B" alone gives no mode.
constexpr std::array<std::pair<PlayMode, char16_t const*>, 5> kCodes{{
    {PlayMode::Study, u" B"},
    {PlayMode::Review, u"WB"},
    {PlayMode::StudyHigh, u"HB"},
    {PlayMode::Game, u" G"},
    {PlayMode::GameHigh, u"HG"},
}};

}  // namespace

QString playModeCode(PlayMode m)
{
    for (const auto& [mode, code] : kCodes) {
        if (mode == m)
            return QString::fromUtf16(code);
    }
    return {};
}

std::optional<PlayMode> playModeFromCode(QStringView code)
{
    for (const auto& [mode, text] : kCodes) {
        if (code == QStringView(text))
            return mode;
    }
    return std::nullopt;
}

}  // namespace pako
