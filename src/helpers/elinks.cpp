#include "helpers/elinks.h"

#include <utility>

#include "platform/child_process.h"
#include "platform/text.h"

namespace helpers {

std::vector<std::string> ElinksArguments(Download download, std::string_view address) {
  // ELinks ships with certificate checks off; without them the session cookie
  // goes to whoever answers for the host. Anonymous mode refuses local files,
  // which a redirect would otherwise have it print as the material (its
  // cookie file among them). Its own words in English and the page in UTF-8
  // make the stored page, and the refusal read from its standard error, the
  // same in every locale: under LANG=C it would write "Cafe" for "Café". The
  // user's stored settings stay.
  return {"-anonymous",
          "1",
          "-eval",
          "set connection.ssl.cert_verify = 1",
          "-eval",
          "set ui.language = \"English\"",
          "-dump-charset",
          "UTF-8",
          download == Download::kInput ? "-source" : "-dump",
          std::string(address)};
}

std::string ElinksCommandLine(Download download, std::string_view address) {
  std::string line = "elinks";
  for (const std::string& word : ElinksArguments(download, address)) {
    const bool plain = word.find_first_of(" \"'$") == std::string::npos;
    line += plain ? " " + word : " '" + word + "'";
  }
  return line;
}

platform::Status RunElinks(Download download, std::string_view address,
                           const platform::InterruptScope& interrupt, std::string* answer) {
  const platform::RunLimits limits{kSiteTimeLimit, kSiteTimedOut,        kAnswerBound,
                                   kAnswerTooLong, kElinksInternalError, kElinksStuck};
  std::string errors;
  platform::Status s = platform::RunCaptured("elinks", ElinksArguments(download, address), limits,
                                             interrupt, answer, &errors);
  if (s.failed()) return ElinksFailure(download, errors, std::move(s));
  return s;
}

platform::Status ElinksFailure(Download download, std::string_view errors,
                               platform::Status failure) {
  for (std::string_view rest = errors; !rest.empty();) {
    const size_t end = rest.find('\n');
    if (platform::TrimAsciiSpace(rest.substr(0, end)) == kElinksRefusedLocalFile) {
      return platform::Error(
          std::string("the site sent ELinks to a local file instead of the puzzle ") +
          (download == Download::kInput ? "input" : "page") +
          " (ELinks refused to read it: nothing was stored)");
    }
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  return failure;
}

}  // namespace helpers
