/*
 * Year and day defaults share one clock reading, so a midnight between two readings can't mix two
 * dates.
 */
#include "cmd/fetch_options.h"

#include "platform/clock.h"

namespace cmd {

void DeclareFetchOptions(cli::Command& cmd, const FetchOptionTexts& texts) {
  const platform::LocalDate now = platform::Today();
  cmd.local_options().AddBool("force", "f", false, texts.force);
  cmd.local_options().AddInt("year", "y", now.year, texts.year);
  cmd.local_options().AddInt("day", "d", now.day, texts.day);
}

}  // namespace cmd
