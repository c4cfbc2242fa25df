#include "cmd/fetch.h"

#include <new>
#include <string>

#include "cmd/root.h"
#include "helpers/elinks.h"
#include "helpers/helpers.h"
#include "helpers/site.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/interrupt.h"

namespace cmd {

constexpr mode_t kDirectoryMode = 0750;
constexpr mode_t kFileMode = 0644;

namespace {

platform::Status Fetch(const FetchKind& kind, const FetchOptions& options) {
  // The day directory ends in "/", so the file's path holds two slashes.
  const std::string dir = helpers::GetDayDirectory(options.year, options.day);
  const std::string file = dir + "/" + std::string(kind.file_format_name);

  // Anything but a clean "no such file or directory" might be the user's work.
  if (!options.force && !platform::IsMissing(file)) {
    return platform::Error(std::string(kind.refusal));
  }

  // From here to the end, an interruption ends ELinks and removes our
  // temporary file and new directories before the process dies of the signal.
  const platform::InterruptScope interrupt;
  // A failed fetch takes back the directories it made: empty ones would only
  // clutter the workspace and its file-name completion. Declared after the
  // scope, so that they are gone before it raises a caught signal again.
  platform::MadeDirectories made;
  if (platform::Status s = platform::MakeDirectories(dir, kDirectoryMode, &made); s.failed()) {
    return platform::Error::Wrap("error creating directory: ", std::move(s).error());
  }

  const std::string address =
      helpers::GetDayUrl(options.year, options.day) + std::string(kind.address_suffix);
  std::string page;
  if (platform::Status s = helpers::RunElinks(kind.download, address, interrupt, &page);
      s.failed()) {
    return s;
  }
  // A refusal or an error page stored as the material would also block the retry.
  if (platform::Status s =
          helpers::CheckSiteAnswer(kind.download, page, options.year, options.day, platform::Now());
      s.failed()) {
    return s;
  }
  platform::Status stored = platform::ReplaceFile(file, page, kFileMode, interrupt);
  if (stored.ok()) made.Keep();
  return stored;
}

}  // namespace

platform::Status FetchDay(const FetchKind& kind, const FetchOptions& options) {
  // An allocation that fails anywhere in the fetch unwinds through it: ELinks'
  // group is ended, the new directories go and the file is left as it was,
  // as for any other failure, by the time it is caught here.
  try {
    return Fetch(kind, options);
  } catch (const std::bad_alloc&) {
    return platform::Error("out of memory (nothing was stored)");
  }
}

cli::Command FetchCommand(const FetchKind& kind, const FetchOptions& options) {
  cli::Command c;
  c.Describe(kind.use, kind.short_desc);
  c.action = [&kind, &options](const cli::Invocation&, cli::Io&) {
    return FetchDay(kind, options);
  };
  return c;
}

void AttachFetchCommand(cli::Command& cmd, const FetchKind& kind, FetchOptions* options,
                        bool read_clock) {
  rootCmd.Attach(cmd);
  const platform::LocalDate now = read_clock ? platform::Today() : platform::LocalDate{};
  cmd.local_options().AddBool("force", "f", false, kind.force_help, &options->force);
  cmd.local_options().AddInt("year", "y", now.year, kind.year_help, &options->year);
  cmd.local_options().AddInt("day", "d", now.day, kind.day_help, &options->day);
}

}  // namespace cmd
