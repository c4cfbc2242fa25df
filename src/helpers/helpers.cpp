#include "helpers/helpers.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "helpers/site.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/output.h"
#include "platform/working_dir.h"

namespace helpers {
namespace {

// The root search is the one place that ends the process itself: one
// "Error:" line on standard error, status 1, no usage text.
[[noreturn]] void Fail(const std::string& message) {
  // Nothing is left to tell if standard error fails too.
  (void)platform::FdOutput(STDERR_FILENO, "/dev/stderr").Write(platform::ErrorLine(message));
  std::exit(1);
}

}  // namespace

std::string FindAocRootDirectory() {
  for (;;) {
    std::string dir;
    if (platform::Status s = platform::WorkingDirectory(dir); s.failed()) Fail(s.error().message());
    // The file-system root itself is never a workspace.
    if (dir == "/" || platform::AtFileSystemRoot()) Fail("did not find go.mod file");
    // Anything but a missing entry counts as found, even a failed query.
    if (!platform::IsMissing("go.mod")) return dir;
    if (platform::Status s = platform::ChangeDirectory(".."); s.failed()) Fail(s.error().message());
  }
}

std::string GetDayDirectory(int64_t year, int64_t day) {
  const std::string root = FindAocRootDirectory();
  std::string day_text = std::to_string(day);
  if (day >= 0 && day < 10) day_text = "0" + day_text;
  return root + "/" + std::to_string(year) + "/day" + day_text + "/";
}

std::string GetTodayDirectory() {
  const platform::LocalDate today = platform::Today();
  return GetDayDirectory(today.year, today.day);
}

std::string GetDayUrl(int64_t year, int64_t day) {
  return "https://" + std::string(kSiteHost) + "/" + std::to_string(year) + "/day/" +
         std::to_string(day);
}

}  // namespace helpers
