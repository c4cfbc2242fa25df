#include "manpage/diagnostics.h"

#include <string_view>
#include <utility>
#include <vector>

#include "helpers/site.h"
#include "manpage/roff.h"

namespace manpage {
namespace {

struct Diagnostic {
  Diagnostic(std::string message, std::string cure, std::string when = "")
      : message(std::move(message)), cure(std::move(cure)), when(std::move(when)) {}
  std::string message;  // as it follows "Error: ", with example values
  std::string cure;     // plain sentences
  std::string when;     // shown in roman after the message, where one message has two causes
};

struct Group {
  std::string_view title;
  std::string_view intro;
  std::vector<Diagnostic> items;
};

const std::string kSite = "https://" + std::string(helpers::kSiteHost);

// ELinks' own message, which yulegrab does not show, as a user gets it by hand.
const std::string kByHand = "Run ELinks by hand to see its own message on standard error: elinks "
                            "-eval 'set connection.ssl.cert_verify = 1' -source " +
                            kSite + "/2024/day/5/input";

const std::string kBusy = "(it may be busy or down: try again in a few minutes)";

std::vector<Group> Groups() {
  return {
      {"Command line",
       "The command's usage follows the message, except after an unknown command.",
       {
           {"unknown command \"getinpt\" for \"yulegrab\"",
            "Commands are matched exactly, case included, and cannot be abbreviated. "
            "Suggestions follow under \"Did you mean this?\"."},
           {"unknown flag: --bogus",
            "This command has no such option. See yulegrab COMMAND --help."},
           {"unknown shorthand flag: 'x' in -x",
            "The same for a one-letter option. yulegrab -f getinput fails like this: write a "
            "command's options after the command word."},
           {"flag needs an argument: --day", "Give the value: --day 5, -d 5, -d5 or --day=5."},
           {"bad flag syntax: ---day=3", "An option name starts with exactly two dashes."},
           {"invalid argument \"08\" for \"-d, --day\" flag: ParseInt: parsing \"08\": invalid "
            "syntax",
            "A leading 0 means octal, so 08 is no number: write -d 8. Hexadecimal (0x1f), "
            "binary (0b101) and octal (0o17) are accepted. The same message with \"value out of "
            "range\" means the number does not fit in 64 bits."},
           {"invalid argument \"maybe\" for \"-f, --force\" flag: ParseBool: parsing \"maybe\": "
            "invalid syntax",
            "A boolean takes true or false, 1 or 0, t or f. A plain -f means true."},
           {"unknown command \"extra\" for \"yulegrab completion bash\"",
            "The completion commands take no arguments."},
           {"Unknown help topic [`bogus`]",
            "Printed with the root's usage and exit status 0, without \"Error:\": help knows "
            "only the commands it lists."},
       }},
      {"Workspace",
       "No usage follows, nothing is created and ELinks is not run.",
       {
           {"did not find go.mod file",
            "Run yulegrab inside your workspace, or mark its root: touch go.mod there."},
           {"getwd: no such file or directory",
            "The working directory has been removed. Change to one that exists."},
           {"chdir ..: permission denied",
            "A directory above the working directory cannot be entered. Run yulegrab from "
            "inside the workspace."},
       }},
      {"Fetching",
       "These come from getinput and getproblem. The old file, if there was one, keeps its "
       "content, no temporary file is left, and the directories the run made are removed "
       "again while they are empty.",
       {
           {"cowardly refusing to overwrite existing input (use -f to force)",
            "The file exists (or problem, for getproblem). Add -f to replace it. The same "
            "message appears when something other than a missing file is in the way, such as a "
            "plain file named like the year or day directory."},
           {"error creating directory: mkdir /home/alice/aoc/2023: not a directory",
            "A plain file stands where the year or day directory must go. Rename it."},
           {"error creating directory: mkdir /home/alice/aoc/2030: permission denied",
            "The workspace may not be written. Check its owner and mode."},
           {"exec: \"elinks\": executable file not found in $PATH",
            "Install ELinks: sudo apt install elinks."},
           {"exec: \"elinks\": cannot run executable found relative to current directory",
            "PATH has a relative entry (., an empty entry, or a name like bin) that holds an "
            "elinks ahead of the real one. Remove that entry from PATH."},
           {"fork/exec /usr/local/bin/elinks: exec format error",
            "The elinks found on PATH is not a working program (also with permission denied). "
            "Reinstall ELinks or mend PATH."},
           {"exit status 1",
            "ELinks failed: no network, a name that does not resolve, or a TLS failure, among "
            "them a certificate that fails the check. " +
                kByHand + ". A certificate that fails shows there as ELinks: SSL error.",
            "at once"},
           {"exit status 1",
            "The site did not answer. ELinks gives up after 120 seconds without a TLS answer "
            "and 360 seconds without an HTTP answer. Try again later. Ctrl-C is safe at any "
            "moment: it ends ELinks, nothing is written and nothing is left behind.",
            "after two to six minutes"},
           {"signal: killed",
            "ELinks was killed (or another signal, with (core dumped) when a core was written). " +
                kByHand + "."},
           {"open /home/alice/aoc/2024/day05//input: is a directory",
            "Something that cannot be written stands in the file's place (also with permission "
            "denied). The day directory ends in /, hence the two slashes."},
           {"write /home/alice/aoc/2024/day05//input: no space left on device",
            "The disk is full or the quota used up (also sync or close). Free some space and "
            "run again, with -f if the file existed."},
           {"pipe: too many open files",
            "The system ran out of a resource; read output of /usr/bin/elinks and wait "
            "/usr/bin/elinks are the same kind. Close other programs and run again."},
       }},
      {"The site's answers",
       "ELinks exits with status 0 whatever page the site sends, so yulegrab looks at what "
       "came back before it writes. A known refusal (compared with blanks, tabs and line "
       "breaks as one blank), an HTML page where the input should be, or a status line where "
       "the puzzle page should start is an error. The file is not written or changed, so the "
       "retry needs -f only if the file existed before.",
       {
           {"the site refused: not logged in (log in with ELinks: elinks " + kSite +
                "/auth/login)",
            "ELinks sent no valid session cookie. Most often ELinks reads another directory "
            "than the one the cookie is in: export ELINKS_CONFDIR=~/.config/elinks in your "
            "shell's profile, log in again and fetch a past day's input to check. yulegrab "
            "session printing a token proves nothing here: downloads send ELinks' cookie, not "
            "the token."},
           {"the site refused: 2026 day 21 is not unlocked yet (puzzles unlock at midnight US "
            "Eastern time)",
            "Wait until midnight US Eastern time. If your date is ahead of the site's, use the "
            "site's clock: TZ=America/New_York yulegrab getinput. Do not retry in a loop."},
           {"the site has no puzzle for 24 day 5",
            "No puzzle has that year or day. Years have four digits (-y 2024) and days run "
            "from 1 to 25."},
           {"the site answered \"502 Bad Gateway\" instead of the puzzle input " + kBusy,
            "The site sent an HTML page, here titled 502 Bad Gateway: an outage or "
            "rate-limit page of its front end. Wait a few minutes and run the same command "
            "again. A title such as Log In means that the site sent ELinks to its login page: "
            "ELinks is not logged in, as above."},
           {"the site answered with an HTML page instead of the puzzle input " + kBusy,
            "The same for a page without a title."},
           {"the site answered \"503 Service Unavailable\" instead of the puzzle input " + kBusy,
            "The same for a front end that answers with a plain-text status line."},
           {"the site answered \"429 Too Many Requests\" instead of the puzzle page " + kBusy,
            "getproblem's page began with a status line: the site is down or asks for fewer "
            "requests. Wait, and do not retry in a loop."},
       }},
      {"Output",
       "",
       {
           {"write /dev/stdout: no space left on device",
            "session, today or completion could not write its result, for example to a full "
            "disk or a closed pipe (also bad file descriptor)."},
       }},
  };
}

// One sentence per input line, as roff wants for its sentence spacing, and
// long sentences wrapped at blanks so that the source stays readable.
std::string Sentences(std::string_view text) {
  constexpr size_t kWidth = 72;
  std::string out;
  std::string line;
  auto flush = [&] {
    if (line.empty()) return;
    out += TextLine(line);
    out += "\n";
    line.clear();
  };
  while (!text.empty()) {
    const size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    if (word.empty()) continue;
    if (!line.empty() && line.size() + 1 + word.size() > kWidth) flush();
    if (!line.empty()) line += ' ';
    line += word;
    if (word.back() == '.') flush();
  }
  flush();
  return out;
}

}  // namespace

std::string DiagnosticsRoff() {
  // No hyphenation: messages and commands here are to be read and copied exactly.
  std::string out = ".SH DIAGNOSTICS\n.nh\n";
  out += Sentences(
      "A failure prints \"Error:\" and the message on one line of standard error, then the "
      "command's usage (its synopsis and options), and ends with exit status 1; the first "
      "line is the one to read. The groups below say where the usage is left out. The "
      "messages, with example values, and what to do:");
  for (const Group& group : Groups()) {
    out += ".SS ";
    out += MacroArgument(group.title);
    out += "\n";
    if (!group.intro.empty()) out += Sentences(group.intro);
    for (const Diagnostic& d : group.items) {
      // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on a short
      // literal added to a temporary string.
      out += ".TP\n";
      out += Bold(d.message);
      if (!d.when.empty()) {
        out += " (";
        out += Escape(d.when);
        out += ")";
      }
      out += "\n";
      out += Sentences(d.cure);
    }
  }
  out += ".hy\n";
  return out;
}

}  // namespace manpage
