#pragma once

#include <string_view>

#include "cli/command.h"

namespace cli {

inline constexpr std::string_view kRequestName = "__complete";
inline constexpr std::string_view kRequestNoDescName = "__completeNoDesc";

// Whether the words call the completion request the way the shell scripts do,
// its name first. Words that select it otherwise may give false.
bool CallsCompletionRequest(const Args& words);

// Makes request the hidden completion request command and attaches it to
// root. It is found only in a run that calls it, so it never shows otherwise.
void AttachCompletionRequestCommand(Command& root, Command& request);

}  // namespace cli
