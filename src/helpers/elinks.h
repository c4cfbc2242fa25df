#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "helpers/site.h"
#include "platform/error.h"
#include "platform/interrupt.h"

namespace helpers {

// How long one fetch may take, far beyond a real one (under a second): ELinks
// may retry a broken transfer without end, asking the site twice a second.
inline constexpr std::chrono::minutes kSiteTimeLimit{2};
inline constexpr std::string_view kSiteTimedOut =
    "the site did not finish answering within two minutes (try again later)";

// The most of ELinks' output that is kept. Puzzle inputs are 20 to 30 KB and
// rendered pages about 5 KB, so 64 MiB is over two thousand times any real
// answer, yet small enough to hold on any machine that runs ELinks; an
// answer that passes it is a front end that sends without end.
inline constexpr size_t kAnswerBound = size_t{64} << 20;
inline constexpr std::string_view kAnswerTooLong =
    "the site's answer passed 64 MiB, far more than any puzzle input or page (nothing was stored)";

// What ELinks 0.13 writes to its standard error when the site sends it to an
// address it has no handler for (mailto:, telnet:, gopher:, irc:, javascript:)
// before it hangs, writing it again once a second: "INTERNAL ERROR at
// connection.c:741: assertion func failed!".
inline constexpr std::string_view kElinksInternalError = "INTERNAL ERROR";
inline constexpr std::string_view kElinksStuck =
    "the site sent ELinks to an address it cannot fetch, such as mailto: (ELinks stopped with an "
    "internal error: nothing was stored)";

// ELinks runs in anonymous mode, so that it reads no local file on the site's
// word: it follows a redirect to file: no further, and ends with exit status
// 1 and this line on its standard error, in English whatever the locale.
inline constexpr std::string_view kElinksRefusedLocalFile =
    "ELinks: Local file access is not allowed in anonymous mode";

// ELinks' arguments, after its name, for download of address.
std::vector<std::string> ElinksArguments(Download download, std::string_view address);

// The same command line as a user pastes it into a shell: "elinks -anonymous
// 1 -eval 'set connection.ssl.cert_verify = 1' ... -source <address>".
std::string ElinksCommandLine(Download download, std::string_view address);

// Runs ELinks for download of address under the bounds above, and gives its
// standard output in *answer. Failures: those of platform::RunCaptured, with
// the limits' messages, and ElinksFailure's.
platform::Status RunElinks(Download download, std::string_view address,
                           const platform::InterruptScope& interrupt, std::string* answer);

// The error for an ELinks run that failed, given the start of its standard
// error: the local file's refusal in words of its own, any other failure as
// it came.
platform::Status ElinksFailure(Download download, std::string_view errors,
                               platform::Status failure);

}  // namespace helpers
