#pragma once

#include <string>

namespace cli {

// The bits that end a completion answer and tell the shell what to do with it.
inline constexpr int kDirectiveError = 1;
inline constexpr int kDirectiveNoSpace = 2;
inline constexpr int kDirectiveNoFileComp = 4;
inline constexpr int kDirectiveFilterFileExt = 8;
inline constexpr int kDirectiveFilterDirs = 16;
inline constexpr int kDirectiveKeepOrder = 32;
inline constexpr int kDirectiveDefault = 0;

// The names of the set bits joined by ", ", or "default" when none is set.
std::string DirectiveNames(int directive);

}  // namespace cli
