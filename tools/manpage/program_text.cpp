#include "manpage/program_text.h"

#include "helpers/site.h"
#include "manpage/diagnostics.h"
#include "manpage/roff.h"

namespace manpage {

// The match is by kind and name alone, on whichever command the option sits. DefaultText asks here
// first and falls back to the recorded default on null, so another option whose default comes from
// the clock needs its own line here, or the page would freeze the value of the build day.
const char* ClockDefault(const cli::Option& option) {
  // A text option named "day" stops here and has its recorded default quoted instead.
  if (option.kind() != cli::OptionKind::Int) return nullptr;
  // Plain words, not roff: OptionRoff escapes the whole help line later, so a backslash written
  // here would print as one. The result reads "(default: the current year)" where --help shows a
  // number such as 2024.
  if (option.name() == "year") return "the current year";
  if (option.name() == "day") return "the current day of the month";
  return nullptr;
}

std::string IntroductionRoff() {
  return R"roff(.PP
.B yulegrab
is run from inside a workspace of puzzle solutions: the nearest directory,
going upwards from the working directory, that holds an entry named
.BR go.mod .
Each puzzle day has a directory
.IB root / year /day DD /
there (the day padded to two digits), which holds the day's
.B input
and
.BR problem .
.PP
.B yulegrab
does no networking of its own: it runs
.BR elinks (1)
and stores what ELinks prints, so the site sees ELinks' own cookies,
configuration and User\-Agent.
ELinks is told to check the site's certificate against the system store
.RB ( ca\-certificates ),
whatever its own configuration says, and runs in anonymous mode
.RB ( "\-anonymous 1" ),
so that it reads no local file when a redirect points at one, and it writes
the page in UTF\-8 with its own words in English, so that the stored page
is the same bytes in every locale.
Log in to the site once in ELinks so that its cookie store keeps the session.
When the site answers with one of its refusals instead (not logged in, not
unlocked yet, no such puzzle), with an outage or rate\-limit page of its
front end, with nothing, or with a transfer cut short, that is an error and
nothing is stored (see
.BR DIAGNOSTICS ).
A fetch that has not ended two minutes after ELinks started (not counting
the time yulegrab spends stopped), or whose answer passes 64 MiB, is stopped,
and nothing is stored.
ELinks hides what yulegrab cannot see: it exits with status 0 whatever the
HTTP status and prints no headers.
A transfer that breaks off exactly at the end of a line, with a clean close,
looks like a whole input.
A redirect to plain
.B http
on the site's own name sends the session cookie unencrypted unless the
cookie is marked secure, as the cookie line of the set\-up is.
An existing
.B input
or
.B problem
is never replaced without
.BR \-\-force ,
and a replaced file is written in full to a temporary file first and then
renamed over the old one, so a failed write leaves the old content.
A fetch that fails, for whatever reason, also removes the year and day
directories that it made itself, as long as they are empty.
Interrupted by SIGINT, SIGTERM or SIGHUP while ELinks runs or the file is
written, it ends ELinks and every process ELinks started, removes its
temporary file and those directories, and then dies of the same signal.
The file then holds the old content or the whole new one, never a part: a
signal that comes once the new file has been renamed into place leaves that.
.SS Session token
Each run looks for the session token once, and the first one found wins:
.IP 1. 4
.B \-\-session
.IR token ,
when it is not empty;
.IP 2. 4
the environment variable
.BR SESSION ,
when it is set and not empty;
.IP 3. 4
the last matching line of ELinks' cookie files, searched in the order given
under
.BR FILES .
.PP
An empty
.B \-\-session
skips
.B SESSION
and goes straight to the cookie files.
The token is used exactly as given.
Only
.B session
prints it; the downloads do not use it, because ELinks sends the cookie of
its own cookie store.
)roff";
}

// Sits between the OPTIONS heading and the first .TP entry of the root's options. The "see
// OPTIONS" note that CommandRoff adds under a command's global options leads here.
std::string OptionsIntroductionRoff() {
  return R"roff(.B \-\-session
is accepted by every command, before or after the command word.
Every command also has its own
.BR \-h ,
.BR \-\-help ,
which shows that command's help and does nothing else.
)roff";
}

std::string FixedSectionsRoff() {
  return std::string(R"roff(.SH ENVIRONMENT
.TP
.B SESSION
The session token when
.B \-\-session
is not given.
Empty counts as unset.
Like
.BR \-\-session ,
it only feeds the
.B session
command.
.TP
.B ELINKS_CONFDIR
Read by ELinks, which inherits it from
.BR yulegrab :
the directory of ELinks' configuration and cookies.
Debian 12's ELinks 0.13 uses
.I \(ti/.elinks
without it, which
.B yulegrab
does not search;
.B ELINKS_CONFDIR=\(ti/.config/elinks
makes both use one directory.
.TP
.B XDG_CONFIG_HOME
The first directory searched for ELinks' cookie file, as
.IR $XDG_CONFIG_HOME /elinks/cookies;
when unset or empty,
.IR $HOME /.config/elinks/cookies.
.TP
.B XDG_CONFIG_DIRS
A colon\-separated list of further directories searched, in order, each as
.IR dir /elinks/cookies.
Empty and relative parts are taken relative to the directory
.B yulegrab
was started in.
.TP
.B HOME
The home directory for
.IR \(ti /.config;
when unset or empty, the one recorded in the account database.
.TP
.B PWD
When it names the working directory, the workspace root found there is
written in this form rather than with symbolic links resolved.
.TP
.B PATH
Where
.B elinks
is looked for.
An empty entry means the current directory;
.B elinks
found through a relative entry is not run.
.TP
.B TZ
The time zone of the current date, which gives the defaults of
.B \-\-year
and
.B \-\-day
and the directory that
.B today
prints.
Puzzles unlock at midnight US Eastern time;
.B TZ=America/New_York
makes the defaults follow the site's day.
Before 1 December the default day is still the date's own day, such as 30
on 30 November, which has no puzzle: puzzles are days 1 to 12 of December
since 2025, and were days 1 to 25 from 2015 to 2024.
Give the year and day with
.B \-\-year
and
.BR \-\-day .
.TP
.B YULEGRAB_COMPLETION_DESCRIPTIONS
A false value (0, f, F, false, False, FALSE) turns off the descriptions
beside completion candidates.
When it is empty,
.B CLI_COMPLETION_DESCRIPTIONS
is read in its place.
.TP
.B BASH_COMP_DEBUG_FILE
When set, the completion scripts and the completion requests append
debugging lines to this file, which is created readable by its owner only.
.SH FILES
.TP
.IB root /go.mod
Marks the workspace root; any kind of entry counts, its content is never read.
.TP
.IB root / year /day DD /input
The puzzle input that
.B getinput
saves, for example
.IR root /2024/day05/input.
.TP
.IB root / year /day DD /problem
The text rendering of the puzzle page that
.B getproblem
saves.
.TP
.I $XDG_CONFIG_HOME/elinks/cookies
.TQ
.I \(ti/.config/elinks/cookies
.TQ
.IB dir /elinks/cookies
.TQ
.I /etc/xdg/elinks/cookies
.TQ
.I /etc/elinks/cookies
The cookie files searched for the session token when neither
.B \-\-session
nor
.B SESSION
gives one, in this order: the first when
.B XDG_CONFIG_HOME
is set and not empty, else the second; then one for each part
.I dir
of
.BR XDG_CONFIG_DIRS ;
then the last two.
A line matches when it has eight tab\-separated fields, the first is
.B session
and the third is
.BR )roff") +
         Escape(helpers::kSiteHost) + R"roff( ;
the last matching line of all files wins.
Files that cannot be read are passed over.
Debian 12's ELinks 0.13 keeps its cookies in
.I \(ti/.elinks
unless
.B ELINKS_CONFDIR
is set, for example to
.IR \(ti/.config/elinks .
.SH EXIT STATUS
.TP
.B 0
The command succeeded or help was shown (also for
.B help
with an unknown topic).
.TP
.B 1
Any failure: an unknown command or option, a value that does not convert, a
refused overwrite, a refusal or an outage page from the site, ELinks not
found or failing (a certificate that fails the check among them), a
directory or file that could not be written, or no workspace root.
The message follows
.B Error:
on standard error, and the command's usage follows it (see
.BR DIAGNOSTICS ).
.TP
.B 128+\fIN\fP
Interrupted by signal
.I N
(SIGINT, SIGTERM or SIGHUP), it ends ELinks, leaves no part of a file or new
directory behind and dies of the signal, which shells report as 128 plus its number: 130 after
Ctrl\-C.
.SH EXAMPLES
Save today's input and problem of the current year:
.PP
.RS 4
.nf
$ yulegrab getinput
$ yulegrab getproblem
.fi
.RE
.PP
Save the input of 5 December 2024, replacing an earlier copy:
.PP
.RS 4
.nf
$ yulegrab getinput \-y 2024 \-d 5 \-\-force
.fi
.RE
.PP
Go to today's directory and print the session token:
.PP
.RS 4
.nf
$ cd "$(yulegrab today)"
$ yulegrab session
.fi
.RE
.PP
Enable completion in the running bash:
.PP
.RS 4
.nf
$ source <(yulegrab completion bash)
.fi
.RE
)roff" + DiagnosticsRoff() +
         R"roff(.SH SEE ALSO
.BR elinks (1)
)roff";
}

}  // namespace manpage
