/*
 * Builds the diagnostics section of yulegrab's manual page, as roff source, from one table of
 * error messages, their causes and their remedies. Groups() makes that table afresh for each call;
 * DiagnosticsRoff renders it whole, and DiagnosticMessages hands out the messages alone, so both
 * follow the same source and order. Prose passes through Sentences, which cuts it into short roff
 * input lines, while a message stays on one line as the tag of its entry. The table holds plain
 * text, and escaping is left to the roff.h helpers at the moment of output.
 */
#include "manpage/diagnostics.h"

#include <string_view>
#include <utility>
#include <vector>

#include "helpers/elinks.h"
#include "helpers/site.h"
#include "manpage/roff.h"

namespace manpage {
namespace {

// One entry of the page: an error, what to do about it and, where needed, which cause is meant.
// The arguments come in the order message, cure, when, but the page shows message, when, cure. The
// two "not logged in" refusals, for example, are told apart by "without ELINKS_CONFDIR" and "with
// ELINKS_CONFDIR set".
struct Diagnostic {
  // Taking the strings by value lets a literal, a concatenation with kBusy or kSite, and a
  // std::string made from a helpers constant all be moved into place. The default for when lets an
  // entry be written as {message, cure}.
  Diagnostic(std::string message, std::string cure, std::string when = "")
      : message(std::move(message)), cure(std::move(cure)), when(std::move(when)) {}
  // Must hold no line break: it is printed as the tag of a .TP paragraph, and roff takes just the
  // next input line as the tag. The rest of a broken message would land in the body.
  std::string message;  // as it follows "Error: ", with example values
  // Reaches the page through Sentences, so its blanks and full stops decide where the roff input
  // lines end. Only the blank character separates words there; a tab or a newline would stay
  // inside a word.
  std::string cure;     // plain sentences
  // Written without parentheses, since DiagnosticsRoff adds them. DiagnosticMessages leaves it
  // out, so text that belongs to the error itself must go into message.
  std::string when;     // shown in roman after the message, where one message has two causes
};

// One subsection of the page. It is an aggregate, so the nested braces in Groups() fill title,
// intro and items by position; changing the order of the fields means changing every group in the
// table.
struct Group {
  // title and intro only view their text. A literal lasts for the whole run, but a string put
  // together with + inside Groups() would be gone before the caller reads the view. Text that has
  // to be composed belongs in a Diagnostic, which owns its strings.
  std::string_view title;
  std::string_view intro;
  // Shown in this order, and listed in the same order by DiagnosticMessages. Some cures lean on
  // it: "The same, for a year of more than four digits" makes sense only directly after the entry
  // it refers to.
  std::vector<Diagnostic> items;
};

// Must stay above kByHand, which reads it: namespace-scope objects of one file are initialised
// from top to bottom. It has no slash at the end, so what is added brings its own, as in kSite +
// "/auth/login".
const std::string kSite = "https://" + std::string(helpers::kSiteHost);

// ELinks' own message, which yulegrab does not show, as a user gets it by hand.
const std::string kByHand =
    "Run ELinks by hand, as yulegrab runs it, to see its own message on standard error: " +
    helpers::ElinksCommandLine(helpers::Download::kInput, kSite + "/2024/day/5/input");

// The tail of many messages, not of cures. It has no blank in front, so the text before it must
// end with one: "instead of the puzzle input " + kBusy gives "instead of the puzzle input (it may
// be busy ...". Changing it changes each of those messages, both on the page and in the list from
// DiagnosticMessages.
const std::string kBusy = "(it may be busy or down: try again in a few minutes)";

// Returns the whole table by value, built anew on each call, so callers share nothing and may keep
// or change their copy. It reads kSite, kByHand and kBusy, which are filled in during start-up; a
// call from another file's static initialiser could therefore come before those strings exist.
// Call it once main is running.
std::vector<Group> Groups() {
  // Long texts are split into adjacent literals, which the compiler joins with nothing between
  // them, so each piece carries its own blank at the seam; without it two words would run
  // together. The commas matter as much: one lost between a cure and its when would merge the two
  // and still compile. Messages taken from helpers constants follow those constants by themselves,
  // while the ones spelled out here have to be kept in step by hand. The paths, days and years in
  // them are examples, so a real error can differ from its entry in those places.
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
           {"requires at least 1 arg(s), only received 0",
            "The hidden command __complete, which the completion scripts run, was run without "
            "the words to complete. Leave it to the shell; see yulegrab completion --help."},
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
            "The working directory has been removed. Change to one that exists. With PWD set, "
            "the message may be stat .: no such file or directory instead."},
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
                kByHand + ". A certificate that fails shows there as ELinks: SSL error."},
           {"the site sent ELinks to a local file instead of the puzzle input (ELinks refused to "
            "read it: nothing was stored)",
            "The answer was a redirect to a file: address, such as ELinks' own cookie file, "
            "which would have been stored as the input, session token and all. yulegrab runs "
            "ELinks with -anonymous 1, which reads no local file, so nothing was read or "
            "written; the same for the puzzle page. The site does not do this: something "
            "between you and it answers in its place, such as a proxy. Do not get around the "
            "refusal. Try again later, from another network if it persists."},
           {std::string(helpers::kSiteTimedOut),
            "ELinks had not finished two minutes after it started: the site does not answer, "
            "or the transfer keeps breaking off and ELinks keeps asking again. yulegrab "
            "stopped it, and nothing was written. Time that yulegrab spends stopped (Ctrl-Z) "
            "does not count, and a fetch whose ELinks has finished is stored however late it "
            "is resumed. Try again later, not in a loop. Ctrl-C is safe at any moment too: it "
            "ends ELinks, nothing is written and nothing is left behind."},
           {std::string(helpers::kElinksStuck),
            "The site answered with a redirect to an address that ELinks has no way to fetch "
            "(mailto:, telnet:, gopher:, irc: or javascript:). ELinks 0.13 reports an "
            "internal error on its standard error (INTERNAL ERROR at connection.c) and hangs; "
            "yulegrab stops it at once, and no program of any other kind is started. A "
            "redirect to fsp: fails in ELinks itself, at once, as exit status 1. The site "
            "does not do this: something between you and it answers in its place. Try again "
            "later, from another network if it persists."},
           {std::string(helpers::kAnswerTooLong),
            "The answer had no end in sight: puzzle inputs are about 30 KB and pages about "
            "5 KB. yulegrab stopped ELinks as soon as the answer passed the bound, and held "
            "little more than that in memory. Something between you and the site sends without "
            "end. Try again later."},
           {"out of memory (nothing was stored)",
            "The system refused yulegrab memory (an address-space limit such as ulimit -v, or "
            "a machine out of memory). ELinks was stopped and the directories the run made "
            "were removed. Outside a fetch the message is out of memory alone. Raise the limit "
            "or free memory, and run again."},
           {"read output of /usr/bin/elinks: cannot allocate memory",
            "The same, met while ELinks' answer was being read: ELinks was stopped and nothing "
            "was stored."},
           {"signal: killed",
            "ELinks was killed (or another signal, with (core dumped) when a core was written). " +
                kByHand + "."},
           {"open /home/alice/aoc/2024/day05//input: is a directory",
            "Something that cannot be written stands in the file's place (also with permission "
            "denied). The day directory ends in /, hence the two slashes."},
           {"write /home/alice/aoc/2024/day05//input: no space left on device",
            "The disk is full or the quota used up (also sync, close or rename). Free some space "
            "and run again, with -f if the file existed."},
           {"pipe: too many open files",
            "The system ran out of a resource; fcntl, poll output of /usr/bin/elinks, read "
            "output of /usr/bin/elinks and wait /usr/bin/elinks are the same kind. Close other "
            "programs and run again."},
       }},
      {"The site's answers",
       "ELinks exits with status 0 whatever the site sends, and also when a transfer breaks "
       "off, so yulegrab looks at what came back before it writes. A known refusal (compared "
       "with blanks, tabs and line breaks as one blank) is an error, and so is an empty "
       "answer. An input must not be an HTML page, compressed or binary data, or a front "
       "end's short answer in its own words, and must end with a line break. A puzzle page "
       "must hold the day's title, a line that begins with --- Day 5: for day 5, and its "
       "links must not all lead to another year. The site's puzzles are days 1 to 25 of "
       "December from 2015 to 2024, and days 1 to 12 since 2025. The file is not written or "
       "changed, so the retry needs -f only if the file existed before. A transfer that "
       "breaks off exactly at the end of a line cannot be told from a whole input: if an "
       "answer from a fresh input is refused, fetch the input again with -f and compare.",
       {
           {"the site refused: not logged in (ELINKS_CONFDIR is not set: set it to the directory "
            "of your ELinks cookies, such as ~/.config/elinks, then try again; man yulegrab shows "
            "how for each shell)",
            "ELinks sent no valid session cookie, and it read ~/.elinks, its default, rather "
            "than the directory that the set-up logs in to. Set the variable in this shell and "
            "in the file that every later session reads, then run the same command again. "
            "In bash or sh: export ELINKS_CONFDIR=\"$HOME/.config/elinks\", and the same line "
            "in ~/.profile. In zsh: the same, and the line in ~/.zprofile, which zsh reads in "
            "place of ~/.profile. In fish: set -Ux ELINKS_CONFDIR ~/.config/elinks, once; fish "
            "keeps a universal variable for every later session. In PowerShell: "
            "$env:ELINKS_CONFDIR = \"$HOME/.config/elinks\", and the same line in $PROFILE. If "
            "that is still refused, "
            "log in with ELinks, with the variable set (elinks " +
                kSite +
                "/auth/login), and "
                "check with a past day's input. Do not log in without the variable: ELinks would "
                "store the cookie in ~/.elinks, with its default settings and certificate checks "
                "off.",
            "without ELINKS_CONFDIR"},
           {"the site refused: not logged in (log in with ELinks: elinks " + kSite + "/auth/login)",
            "ELinks sent no valid session cookie from the directory that ELINKS_CONFDIR names. "
            "Check that it is the directory of your cookies file, log in again and fetch a "
            "past day's input to check. yulegrab session printing a token proves nothing here: "
            "downloads send ELinks' cookie, not the token.",
            "with ELINKS_CONFDIR set"},
           {"the site refused: 2026 day 12 is not unlocked yet: it unlocks on 12 December 2026 "
            "at midnight US Eastern time (05:00 UTC)",
            "The puzzle unlocks at that moment, 05:00 UTC being midnight in New York in "
            "December. If your date is ahead of the site's, use the site's clock: "
            "TZ=America/New_York yulegrab getinput (in PowerShell: $env:TZ = "
            "'America/New_York'; yulegrab getinput). Do not retry in a loop.",
            "within a month"},
           {"the site refused: 2027 day 1 is not unlocked yet: it unlocks on 1 December 2027 at "
            "midnight US Eastern time (05:00 UTC); for a past year's puzzle, give its year, such "
            "as -y 2026",
            "The year asked for, the current year by default, has no puzzles out yet: give the "
            "year and day you mean, yulegrab getinput -y 2026 -d 1. The year offered is the "
            "latest whose first puzzle is out.",
            "more than a month ahead"},
           {"the site refused: 10000 day 1 is not unlocked yet (puzzles unlock at midnight US "
            "Eastern time)",
            "The same, for a year of more than four digits: check the year."},
           {"the site refused: 2024 day 6 is not unlocked yet, though by this computer's clock "
            "it unlocked on 6 December 2024 at midnight US Eastern time (05:00 UTC): check the "
            "clock (date -u), then try again",
            "The site says the puzzle is not out, and by this computer's clock it has been out "
            "for more than an hour: one of the two clocks is wrong. Compare date -u with the "
            "time in UTC from another source; set the clock right, or wait, and run the same "
            "command again."},
           {"the site has no puzzle for 2026 day 30: puzzles are days 1 to 12 of December (1 to "
            "25 before 2025); give the day with -d",
            "The day asked for is not one of its year's puzzle days: the site has had 12 days "
            "a year since 2025, 1 to 12 December, and 25 from 2015 to 2024. The "
            "day defaults to today's day of the month, so before 1 December, on the first "
            "night too, give the day: yulegrab getinput -d 1 once it unlocks, or -y and -d of "
            "a past puzzle. The site was asked, and said it has no such puzzle or that it is "
            "not unlocked; the message is the same for either."},
           {"the site has no puzzle for 2024 day 30: puzzles are days 1 to 25 of December (1 to "
            "12 since 2025); give the day with -d",
            "The same, for a year from 2015 to 2024, which had 25 days."},
           {"the site has no puzzle for 24 day 5: its puzzles began in 2015; give the year in "
            "full with -y",
            "The year is before the first puzzles. Years have four digits: -y 2024."},
           {"the site has no puzzle for 2031 day 5",
            "A puzzle day of a year whose puzzles the site does not have, such as one not begun: "
            "check the year."},
           {"the site answered \"502 Bad Gateway\" instead of the puzzle input " + kBusy,
            "The site sent an HTML page, here titled 502 Bad Gateway: an outage or "
            "rate-limit page of its front end. Wait a few minutes and run the same command "
            "again. A title such as Log In means that the site sent ELinks to its login page: "
            "ELinks is not logged in, as above."},
           {"the site answered with an HTML page instead of the puzzle input " + kBusy,
            "The same for a page without a title, or a piece of one that begins with an "
            "element such as <h1>."},
           {"the site answered \"503 Service Unavailable\" instead of the puzzle input " + kBusy,
            "The same for a front end that answers with a plain-text status line."},
           {"the site answered \"error code: 1015\" instead of the puzzle input " + kBusy,
            "The same for a front end's, proxy's or rate limiter's other words of its own: a "
            "few short lines, each of them a message and none a line of data. A line is a "
            "message when it holds a reason phrase of a 3xx, 4xx or 5xx status (Moved "
            "Temporarily, Internal Server Error: database is locked), a word of an error or "
            "a limit (internal error, Access denied, stream timeout, Rate limit exceeded. "
            "Please slow down.), or a code after its name (error code: 1015, a content "
            "delivery network's rate limit); its numbers can only be a status, a path, a "
            "code or a wait (try again in 30 seconds). A JSON object with an error field "
            "({\"error\":\"rate limited\"}) is one too. A real input has a line of data: "
            "numbers beside words, a grid, a word list, a puzzle's prose."},
           {"the site answered with part of an HTML page instead of the puzzle input " + kBusy,
            "The output ends like an HTML page: the transfer broke off, ELinks asked for the "
            "rest, and an error page answered, which ELinks added to the first piece. Wait a "
            "few minutes and run the same command again."},
           {"the site answered with compressed data instead of the puzzle input " + kBusy,
            "The site sent the input compressed (gzip, zstd, zlib, bzip2, xz, lzma, or raw "
            "deflate's stored block, told by its first bytes) in a way that ELinks 0.13 does not "
            "unpack. Wait and try again."},
           {"the site answered with binary data instead of the puzzle input " + kBusy,
            "A quarter or more of the answer's bytes are neither text nor UTF-8: compressed "
            "data without a magic number, such as brotli, which ELinks 0.13 does not unpack, or "
            "other binary data. An input of text with a few odd bytes (CR LF, a NUL, a Latin-1 "
            "letter) is stored as it came. Wait and try again."},
           {"the site answered with chunked data that ELinks did not decode instead of the "
            "puzzle input " +
                kBusy,
            "The answer came in chunks that named another coding first (Transfer-Encoding: "
            "gzip, chunked), and ELinks printed it with the chunks' sizes still in it; for the "
            "puzzle page, the rendering begins with those sizes and ends with the last one, 0. "
            "Wait a few minutes and run the same command again."},
           {"the puzzle input came cut short: it does not end with a line break (try again in "
            "a few minutes)",
            "Every puzzle input ends with a line break: the transfer broke off, and ELinks "
            "printed what had come. Run the same command again."},
           {"the site sent an empty answer instead of the puzzle input (try again in a few "
            "minutes)",
            "ELinks printed nothing, or white space only: the transfer broke off before the "
            "first byte, or a front end sent an empty page. Run the same command again; the "
            "same for the puzzle page."},
           {"the site answered with a page of 2015 instead of the puzzle page " + kBusy,
            "The page holds the day's title, but its links all lead under another year, here "
            "2015, where every page of the site links to its own year: the same day's page of "
            "another year, which a cache between you and the site may send. Wait and run the "
            "same command again."},
           {"the site answered \"429 Too Many Requests\" instead of the puzzle page " + kBusy,
            "The rendered page does not hold the day's title, so it is not the puzzle page: "
            "an outage, rate-limit or maintenance page (such as \"Error 503 Backend fetch "
            "failed\"), a login page, or a transfer that broke off before the title. The "
            "message quotes its first line. Wait a few minutes and run the same command again, "
            "not in a loop."},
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
  // Counts bytes of plain text before TextLine has worked on it, so a written line may come out
  // longer. The width shapes only the roff source: roff fills paragraphs and breaks the lines
  // again for the reader's terminal.
  constexpr size_t kWidth = 72;
  std::string out;
  std::string line;
  // Ends the current output line, if there is one, and leaves line empty for the next. The loop
  // relies on that: after a flush the following word starts a line without a blank before it.
  auto flush = [&] {
    // Makes a second flush in a row harmless, as happens at the end of a text whose last word
    // closed a sentence. Otherwise an empty line would be written, and roff shows an empty input
    // line as vertical space.
    if (line.empty()) return;
    // TextLine is given the finished line, not single words. What stands at the start of a line
    // matters in roff, where a leading dot or apostrophe marks a request, and the wrapping decides
    // which word that is.
    out += TextLine(line);
    out += "\n";
    line.clear();
  };
  // Takes one word off the front of text in each round. An empty text skips the loop, and the
  // result is then an empty string.
  while (!text.empty()) {
    const size_t blank = text.find(' ');
    // For the last word find returns npos, and substr(0, npos) takes all that is left. The next
    // line has to test for npos itself, because npos + 1 wraps round to 0 and would give the same
    // text again, without end.
    const std::string_view word = text.substr(0, blank);
    text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    // Two blanks in a row, or one at the start, give an empty word. Skipping it reduces such runs
    // to one blank, and also keeps word.back() below from being called on an empty view, which is
    // undefined.
    if (word.empty()) continue;
    // The 1 is the blank that would join the word to the line. With 70 bytes in line, a one-letter
    // word makes 72 and still fits, while a two-letter word makes 73 and goes to a new line. A
    // word longer than kWidth is never cut: it gets past this test once line is empty and stands
    // over-long on its line.
    if (!line.empty() && line.size() + 1 + word.size() > kWidth) flush();
    if (!line.empty()) line += ' ';
    line += word;
    // A sentence ends where a word's last character is a full stop. Dots inside a word do not
    // count, so go.mod and ~/.profile pass through, and neither does a stop with something after
    // it, as in "down.),". A question mark or a colon does not end the line either. An
    // abbreviation with a final dot would, and roff would then space it like the end of a
    // sentence.
    if (word.back() == '.') flush();
  }
  // Writes what is left when the text does not end in a full stop. The opening paragraph of
  // DiagnosticsRoff, which ends in "what to do:", would lose its last line without this.
  flush();
  return out;
}

}  // namespace

// Lists the messages as plain text in page order, with no roff escapes and without group titles,
// cures or the when notes. Since it walks the same table as DiagnosticsRoff, an entry added there
// turns up here with no further change.
std::vector<std::string> DiagnosticMessages() {
  std::vector<std::string> out;
  for (const Group& group : Groups()) {
    // The strings are copied because the table is a temporary that ends with the loop. The
    // range-for keeps it alive until then, so the references are good inside the loop but must not
    // be kept after it.
    for (const Diagnostic& d : group.items) out.push_back(d.message);
  }
  return out;
}

// Returns the complete section, from its .SH heading to the .hy that closes it, ready to be joined
// to other roff text. Each group becomes a .SS subsection with an optional introduction, and each
// entry a .TP paragraph: the message as the tag, the cure as the indented body. The result ends
// with a line break, so a request can follow directly.
std::string DiagnosticsRoff() {
  // No hyphenation: messages and commands here are to be read and copied exactly.
  std::string out = ".SH DIAGNOSTICS\n.nh\n";
  // Stands before the first .SS, so it applies to all groups. It says that the usage follows a
  // message, and the introductions of the groups name the exceptions; a change to when the usage
  // is printed touches both places.
  out += Sentences(
      "A failure prints \"Error:\" and the message on one line of standard error, then the "
      "command's usage (its synopsis and options), and ends with exit status 1; the first "
      "line is the one to read. The groups below say where the usage is left out. The "
      "messages, with example values, and what to do:");
  // The table's order is the page's order; nothing is sorted. Reordering the groups can break
  // cross-references in the cures, such as "as above".
  for (const Group& group : Groups()) {
    out += ".SS ";
    // The title is an argument on a request line, where blanks and double quotes have a meaning of
    // their own, so it takes MacroArgument rather than the TextLine or Escape used for running
    // text. "Command line" must reach .SS as one heading.
    out += MacroArgument(group.title);
    out += "\n";
    // A group with an empty intro goes straight from its heading to the first .TP.
    if (!group.intro.empty()) out += Sentences(group.intro);
    for (const Diagnostic& d : group.items) {
      // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on a short
      // literal added to a temporary string.
      out += ".TP\n";
      // From here to the line break below, everything belongs to the one input line that .TP takes
      // as its tag. The message therefore does not go through Sentences, which would wrap it at 72
      // bytes and leave the tail in the body.
      out += Bold(d.message);
      // The note is kept outside Bold so that a reader can tell it from the words the program
      // prints. An entry without one gets no empty parentheses.
      if (!d.when.empty()) {
        out += " (";
        out += Escape(d.when);
        out += ")";
      }
      out += "\n";
      // Follows the tag's line break, so roff sets it as the indented body. Sentences ends its
      // last line itself, and the next .TP or .SS therefore starts at the beginning of a line, as
      // a request must.
      out += Sentences(d.cure);
    }
  }
  // Turns hyphenation on again. The .nh at the top stays in force until it is undone, so without
  // this line the text of any section placed after this one would go unhyphenated too.
  out += ".hy\n";
  return out;
}

}  // namespace manpage
