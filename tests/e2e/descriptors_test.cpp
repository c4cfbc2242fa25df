// The program starts with the standard streams only, as from a shell: the
// harness must not hand it a descriptor of its own. A shell stands in the
// program's place, lists the descriptors it was started with, then becomes
// the program, which must still run as usual.
#include <gtest/gtest.h>

#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using testsupport::RunOptions;
using testsupport::TempDir;

struct StreamsCase {
  const char* name;
  bool stdout_to_file;
};

class DescriptorsTest : public testing::TestWithParam<StreamsCase> {};

TEST_P(DescriptorsTest, ProgramStartsWithOnlyTheStandardStreams) {
  TempDir t;
  testsupport::WriteFile(t / "go.mod", "");
  testsupport::WriteFile(t / "stdin", "typed\n");
  testsupport::WriteFile(t / "stdout", "");
  RunOptions o;
  o.program = "/bin/sh";
  o.argv0 = "sh";
  o.cwd = t.path();
  o.stdin_path = t / "stdin";
  if (GetParam().stdout_to_file) o.stdout_path = t / "stdout";
  // No redirection in the shell: it would keep a saved copy of the stream open.
  o.args = {"-c", "ls /proc/$$/fd && exec \"$1\" today", "sh", YULEGRAB_BINARY};
  auto r = testsupport::Run(o);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::string out = GetParam().stdout_to_file ? testsupport::ReadFile(t / "stdout") : r.out;
  // The listing, then the program's own result: the day directory under the workspace.
  const std::string want = "0\n1\n2\n" + t.path() + "/";
  EXPECT_EQ(out.substr(0, want.size()), want) << out;
}

INSTANTIATE_TEST_SUITE_P(Streams, DescriptorsTest,
                         testing::Values(StreamsCase{"Pipes", false},
                                         StreamsCase{"StdoutFile", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
