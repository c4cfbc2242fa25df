#pragma once

#include "platform/config_registry.h"

namespace cmd {

// The process-wide configuration registry. initConfig gives its key "session"
// the resolved token; nothing else is kept in it.
extern platform::ConfigRegistry config;

}  // namespace cmd
