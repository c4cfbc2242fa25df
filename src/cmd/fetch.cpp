#include "cmd/fetch.h"

#include <string>
#include <vector>

#include "helpers/helpers.h"
#include "helpers/site.h"
#include "platform/child_process.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/interrupt.h"

namespace cmd {
namespace {

constexpr mode_t kDirectoryMode = 0750;
constexpr mode_t kFileMode = 0644;

// The command declares all three options; a missing one reads as false or 0.
bool BoolOption(const cli::Command& cmd, std::string_view name) {
  const cli::Option* option = cmd.FindOption(name);
  return option != nullptr && option->bool_value();
}

int64_t IntOption(const cli::Command& cmd, std::string_view name) {
  const cli::Option* option = cmd.FindOption(name);
  return option != nullptr ? option->int_value() : 0;
}

}  // namespace

platform::Status FetchDay(const FetchKind& kind, cli::Command& cmd) {
  const bool force = BoolOption(cmd, "force");
  const int64_t year = IntOption(cmd, "year");
  const int64_t day = IntOption(cmd, "day");

  // The day directory ends in "/", so the file's path holds two slashes.
  const std::string dir = helpers::GetDayDirectory(year, day);
  const std::string file = dir + "/" + std::string(kind.file_format_name);

  // Anything but a clean "no such file or directory" might be the user's work.
  if (!force && !platform::IsMissing(file)) {
    return platform::Error(std::string(kind.refusal));
  }

  if (platform::Status s = platform::MakeDirectories(dir, kDirectoryMode); s.failed()) {
    return platform::Error::Wrap("error creating directory: ", std::move(s).error());
  }

  const std::string address = helpers::GetDayUrl(year, day) + std::string(kind.address_suffix);
  // From here to the end, an interruption ends ELinks and removes our
  // temporary file before the process dies of the signal.
  const platform::InterruptScope interrupt;
  std::string page;
  // ELinks ships with certificate checks off; without them the session cookie
  // goes to whoever answers for the host. The user's stored settings stay.
  if (platform::Status s = platform::RunCaptured(
          "elinks", {"-eval", "set connection.ssl.cert_verify = 1",
                     std::string(kind.elinks_option), address}, interrupt, &page); s.failed()) {
    return s;
  }
  // A refusal or an error page stored as the material would also block the retry.
  if (platform::Status s = helpers::CheckSiteAnswer(kind.download, page, year, day);
      s.failed()) {
    return s;
  }
  return platform::ReplaceFile(file, page, kFileMode, interrupt);
}

cli::Command FetchCommand(const FetchKind& kind) {
  cli::Command c;
  c.use = kind.use;
  c.short_desc = kind.short_desc;
  c.action = [&kind](cli::Command& self, const cli::Args&, cli::Io&) {
    return FetchDay(kind, self);
  };
  return c;
}

void DeclareFetchOptions(cli::Command& cmd, const FetchKind& kind) {
  const platform::LocalDate now = platform::Today();
  cmd.local_options().AddBool("force", "f", false, std::string(kind.force_help));
  cmd.local_options().AddInt("year", "y", now.year, std::string(kind.year_help));
  cmd.local_options().AddInt("day", "d", now.day, std::string(kind.day_help));
}

}  // namespace cmd
