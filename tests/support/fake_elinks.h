#pragma once

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace testsupport {

// FakeElinks stands in for ELinks in end-to-end runs. Its directory bin(),
// for PATH, holds "elinks", a link to the small program of
// tests/fixtures/fake_elinks.cpp, which finds its control directory in
// YULEGRAB_FAKE_ELINKS (EnvEntry()). Being a real program, not a script, it
// sees the argument vector exactly, argv[0] included. It records its argument
// vector, working directory and standard input, writes the configured bytes
// to standard error, standard output and standard error again, then exits
// with the configured status or is killed by the configured signal. It also
// records its process id, so that a test can tell whether it outlived its parent.
class FakeElinks {
 public:
  FakeElinks();

  const std::string& bin() const { return bin_; }
  // "YULEGRAB_FAKE_ELINKS=<control directory>"
  std::string EnvEntry() const;
  // Links another "elinks" to the fake at path.
  void LinkAt(const std::string& path) const;

  void SetOutput(const std::string& bytes) const;
  void SetErrors(const std::string& before, const std::string& after) const;
  void SetExit(int status) const;
  void SetSignal(int signal) const;
  // Writes the output in this many pieces, pausing this long before each.
  void SetPace(int pieces, int pause_microseconds) const;
  // Ignores SIGTERM, SIGINT and SIGHUP and, once it has recorded its run,
  // waits without writing anything until it is killed (or a minute passes).
  void SetStubborn() const;
  // Waits like a stubborn one once it has recorded its run, but ends at the
  // first SIGTERM, recording it and each SIGINT or SIGHUP it hears before
  // (SignalsHeard()).
  void SetPolite() const;
  // Once it has written everything, closes its output and error and goes on
  // running, until a signal ends it (or a minute passes).
  void SetLinger() const;
  // Writes 128 MiB of data to standard output before the output set, once
  // it has written the errors set to come before: as good as without end.
  void SetEndless() const;
  // Once it has written everything, goes on running with its streams open
  // until a signal ends it (or ten seconds pass).
  void SetHang() const;

  // Forks, first of all, a process of its own that closes its standard
  // streams, ignores SIGTERM, SIGINT and SIGHUP and waits to be killed (or
  // for a minute), as ELinks' resolver would without its parent (Grandchild()).
  void SetFork() const;
  // Forks, first of all, a process that keeps its output streams open,
  // ignores the polite signals, and after five seconds writes "late" to
  // standard output and ends (Grandchild()).
  void SetForkHoldingOutput() const;
  // Forks, first of all, a process that closes its standard streams and ends
  // at SIGTERM, recording it (GrandchildHeardTerm()); a polite run waits for
  // it to end before it ends itself at SIGTERM.
  void SetForkHearingTerm() const;
  // Reads its standard input to the end, and the terminal when it has one,
  // before it answers (Terminal()).
  void SetUseTerminal() const;

  // Forgets the settings and the records of earlier runs.
  void Reset() const;
  // Lets any user run the fake and leave its records (for runs that drop root).
  void AllowAnyUser() const;

  bool Ran() const;
  std::vector<std::string> Argv() const;
  std::string Cwd() const;
  // Whether standard input was the null device.
  bool InputWasNull() const;
  // The process id of the last run, or -1 when it has not recorded one yet.
  int Pid() const;
  // The signals a polite run heard, in order: its last one ended it.
  std::vector<int> SignalsHeard() const;
  // The process id of the process that the last run forked, or -1.
  int Grandchild() const;
  // Whether the process forked by SetForkHearingTerm heard SIGTERM.
  bool GrandchildHeardTerm() const;
  // Whether the last run led a session and process group of its own.
  bool LedItsOwnSession() const;
  // Whether the last run that used the terminal had one: "yes", "none" (no
  // controlling terminal), "error", or "" when it did not record it.
  std::string Terminal() const;

 private:
  TempDir dir_;
  std::string bin_;
  std::string control_;
};

}  // namespace testsupport
