#pragma once

#include "cli/command.h"

namespace cli {

inline constexpr const char* kRequestName = "__complete";
inline constexpr const char* kRequestNoDescName = "__completeNoDesc";

// Attaches the hidden completion request command for this run, and takes it
// away again unless words select it, so that it never shows otherwise.
void AttachCompletionRequestCommand(Command& root, const Args& words);

}  // namespace cli
