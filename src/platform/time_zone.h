#pragma once

#include <string_view>

namespace platform {

// Whether a TZ value names a zone file that can be loaded: a path (after an
// optional leading ':') or a name under the zone database directory, holding
// a zone file. Other values, POSIX rule strings among them, mean UTC.
bool NamesLoadableZone(std::string_view tz);

}  // namespace platform
