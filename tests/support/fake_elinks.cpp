/*
 * Drives the fake through small files in one control directory: setters write settings there, and
 * queries read what a run left behind. A run finds the directory through EnvEntry() and the fake
 * itself through bin() on PATH, so a test passes both. Settings add up from call to call until
 * Reset deletes them. Where a record does not exist, queries give -1, false or something empty.
 */
#include "support/fake_elinks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace testsupport {
namespace {

constexpr char kControlVariable[] = "YULEGRAB_FAKE_ELINKS";

}  // namespace

// dir_ is declared before bin_ and control_, so it exists when their paths are built from it.
FakeElinks::FakeElinks() : bin_(dir_ / "bin"), control_(dir_ / "control") {
  MakeDirs(bin_);
  MakeDirs(control_);
  LinkAt(bin_ + "/elinks");
}

std::string FakeElinks::EnvEntry() const { return std::string(kControlVariable) + "=" + control_; }

void FakeElinks::LinkAt(const std::string& path) const {
  // ASSERT_EQ returns from this function only, so the constructor goes on after a failed link.
  // symlink refuses a path that already exists.
  ASSERT_EQ(symlink(YULEGRAB_FAKE_ELINKS_BINARY, path.c_str()), 0)
      << "symlink " << path << ": " << strerror(errno);
}

void FakeElinks::SetOutput(const std::string& bytes) const { WriteFile(control_ + "/out", bytes); }

void FakeElinks::SetErrors(const std::string& before, const std::string& after) const {
  WriteFile(control_ + "/err-before", before);
  WriteFile(control_ + "/err-after", after);
}

void FakeElinks::SetExit(int status) const {
  WriteFile(control_ + "/exit", std::to_string(status));
}

void FakeElinks::SetSignal(int signal) const {
  WriteFile(control_ + "/signal", std::to_string(signal));
}

void FakeElinks::SetPace(int pieces, int pause_microseconds) const {
  WriteFile(control_ + "/pace", std::to_string(pieces) + " " + std::to_string(pause_microseconds));
}

// The file is empty: its existence is the whole setting, here and in the other setters that write
// "".
void FakeElinks::SetStubborn() const { WriteFile(control_ + "/stubborn", ""); }

void FakeElinks::SetPolite() const { WriteFile(control_ + "/polite", ""); }

void FakeElinks::SetLinger() const { WriteFile(control_ + "/linger", ""); }

void FakeElinks::SetEndless() const { WriteFile(control_ + "/endless", ""); }

void FakeElinks::SetHang() const { WriteFile(control_ + "/hang", ""); }

void FakeElinks::SetFork() const { WriteFile(control_ + "/fork", ""); }

void FakeElinks::SetForkHoldingOutput() const { WriteFile(control_ + "/fork-holding", ""); }

void FakeElinks::SetForkHearingTerm() const { WriteFile(control_ + "/fork-hearing", ""); }

bool FakeElinks::GrandchildHeardTerm() const {
  return Exists(control_ + "/grandchild-heard") && ReadFile(control_ + "/grandchild-heard") == "15";
}

void FakeElinks::SetUseTerminal() const { WriteFile(control_ + "/use-terminal", ""); }

// A setting or record under a new file name has to be added to this list, or it would leak into
// the next run. unlink's result is ignored because many of the names usually do not exist.
void FakeElinks::Reset() const {
  for (const char* name : {"out",      "err-before",   "err-after",    "exit",
                           "signal",   "pace",         "stubborn",     "polite",
                           "ended-by", "linger",       "argv",         "cwd",
                           "stdin",    "pid",          "fork",         "grandchild",
                           "leader",   "use-terminal", "terminal",     "endless",
                           "hang",     "fork-holding", "fork-hearing", "grandchild-heard"}) {
    unlink((control_ + "/" + name).c_str());
  }
}

void FakeElinks::AllowAnyUser() const {
  EXPECT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  // Only control_ becomes writable for everyone, as the other user's run creates its records
  // there.
  EXPECT_EQ(chmod(bin_.c_str(), 0755), 0);
  EXPECT_EQ(chmod(control_.c_str(), 0777), 0);
}

bool FakeElinks::Ran() const { return Exists(control_ + "/argv"); }

std::vector<std::string> FakeElinks::Argv() const {
  std::vector<std::string> argv;
  if (!Ran()) return argv;
  const std::string all = ReadFile(control_ + "/argv");
  // Each argument runs up to its NUL, so empty ones are kept: "a", NUL, NUL, "b", NUL gives three
  // arguments.
  for (size_t start = 0; start < all.size();) {
    const size_t end = all.find('\0', start);
    argv.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return argv;
}

std::vector<int> FakeElinks::SignalsHeard() const {
  const std::string heard = Exists(control_ + "/ended-by") ? ReadFile(control_ + "/ended-by") : "";
  std::vector<int> out;
  // The record has two digits for each signal and no separator: "0215" gives 2, then 15. An odd
  // digit at the end is left out.
  for (size_t i = 0; i + 1 < heard.size(); i += 2)
    out.push_back(std::atoi(heard.substr(i, 2).c_str()));
  return out;
}

std::string FakeElinks::Cwd() const { return Ran() ? ReadFile(control_ + "/cwd") : ""; }

int FakeElinks::Pid() const {
  const std::string pid = Exists(control_ + "/pid") ? ReadFile(control_ + "/pid") : "";
  // A file that exists but is still empty counts as no record; atoi would turn it into 0, which
  // kill takes for the caller's own process group.
  return !pid.empty() ? std::atoi(pid.c_str()) : -1;
}

int FakeElinks::Grandchild() const {
  const std::string pid =
      Exists(control_ + "/grandchild") ? ReadFile(control_ + "/grandchild") : "";
  return !pid.empty() ? std::atoi(pid.c_str()) : -1;
}

bool FakeElinks::LedItsOwnSession() const {
  return Exists(control_ + "/leader") && ReadFile(control_ + "/leader") == "yes";
}

std::string FakeElinks::Terminal() const {
  return Exists(control_ + "/terminal") ? ReadFile(control_ + "/terminal") : "";
}

bool FakeElinks::InputWasNull() const { return Ran() && ReadFile(control_ + "/stdin") == "null"; }

}  // namespace testsupport
