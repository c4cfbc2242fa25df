// getinput and getproblem with the real ELinks against a local HTTPS stand-in
// for the puzzle site, inside private mount and network namespaces (root only).
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/namespaces.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

using testsupport::Exists;
using testsupport::MakeDirs;
using testsupport::Mount;
using testsupport::ReadFile;
using testsupport::RunOptions;
using testsupport::RunResult;
using testsupport::TempDir;
using testsupport::WriteFile;

// A program left running in the background until the end of scope.
class Background {
 public:
  explicit Background(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (posix_spawn(&pid_, args[0], nullptr, nullptr, args.data(), environ) != 0) pid_ = -1;
  }
  ~Background() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;
  bool started() const { return pid_ > 0; }
  bool running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  pid_t pid_ = -1;
};

// Puzzle input as the site sends it: text lines, the last one ended.
const char kInput[] = "47|53\n97|13\n97|61\n\n75,47,61,53,29\n97,61,53,29,13\n";

const char kPage[] =
    "<!DOCTYPE html>\n<html lang=\"en-us\"><head><title>Day 5 - Advent of Code 2024</title>"
    "</head><body><main><article class=\"day-desc\"><h2>--- Day 5: Print Queue ---</h2>"
    "<p>Satisfied with their <em>search</em> on Ceres, the squadron of scholars suggests "
    "subsequently scanning the stationery stacks.</p></article></main></body></html>\n";

TEST(RealElinksTest, FetchesInputAndProblemOverHttps) {
  for (const char* tool : {"/usr/bin/elinks", "/usr/bin/openssl", "/usr/bin/python3"}) {
    if (!Exists(tool)) {
      GTEST_SKIP() << tool << " is not installed (packages elinks, openssl, python3)";
    }
  }
  const std::string why = testsupport::EnterPrivateNamespaces(true);
  if (!why.empty()) GTEST_SKIP() << "cannot make private namespaces: " << why;

  TempDir t;
  RunOptions cert;
  cert.program = "/usr/bin/openssl";
  cert.argv0 = "openssl";
  cert.args = {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
               "-keyout", t / "key.pem", "-out", t / "cert.pem", "-subj", "/CN=adventofcode.com",
               "-addext", "subjectAltName=DNS:adventofcode.com"};
  RunResult made = testsupport::Run(cert);
  ASSERT_EQ(made.exit_code, 0) << made.err;

  // Only this namespace sees the site's name on the loopback address.
  WriteFile(t / "hosts", "127.0.0.1 localhost\n127.0.0.1 adventofcode.com\n");
  Mount hosts = Mount::Bind(t / "hosts", "/etc/hosts");
  ASSERT_TRUE(hosts.ok()) << hosts.error();

  WriteFile(t / "input", kInput);
  WriteFile(t / "page.html", kPage);
  Background server({"/usr/bin/python3", YULEGRAB_SOURCE_DIR "/tests/fixtures/aoc_https_server.py",
                     "--cert", t / "cert.pem", "--key", t / "key.pem", "--year", "2024", "--day",
                     "5", "--input", t / "input", "--page", t / "page.html", "--log", t / "log",
                     "--ready", t / "ready"});
  ASSERT_TRUE(server.started());
  for (int i = 0; i < 200 && !Exists(t / "ready"); ++i) {
    ASSERT_TRUE(server.running()) << "the HTTPS server ended early";
    usleep(50 * 1000);
  }
  ASSERT_TRUE(Exists(t / "ready")) << "the HTTPS server did not start";

  // ELinks reads its configuration from the home directory; the stand-in's
  // certificate is self-signed.
  MakeDirs(t / "home/.elinks");
  WriteFile(t / "home/.elinks/elinks.conf", "set connection.ssl.cert_verify = 0\n");
  MakeDirs(t / "puzzles");
  WriteFile(t / "puzzles/go.mod", "module puzzles\n");
  const std::vector<std::string> env{"HOME=" + (t / "home")};

  RunResult input =
      testsupport::Yulegrab({"getinput", "-y", "2024", "-d", "5"}, t / "puzzles", env);
  EXPECT_EQ(input.exit_code, 0) << input.err;
  EXPECT_EQ(input.out, "");
  EXPECT_EQ(input.err, "");
  EXPECT_EQ(ReadFile(t / "puzzles/2024/day05/input"), kInput);

  RunResult problem =
      testsupport::Yulegrab({"getproblem", "-y", "2024", "-d", "5"}, t / "puzzles", env);
  EXPECT_EQ(problem.exit_code, 0) << problem.err;
  EXPECT_EQ(problem.err, "");
  const std::string page = ReadFile(t / "puzzles/2024/day05/problem");
  // ELinks' text rendering: the words without the markup.
  EXPECT_NE(page.find("--- Day 5: Print Queue ---\n"), std::string::npos) << page;
  EXPECT_NE(page.find("Satisfied with their search on Ceres"), std::string::npos) << page;
  EXPECT_EQ(page.find('<'), std::string::npos) << page;

  EXPECT_EQ(ReadFile(t / "log"), "/2024/day/5/input\n/2024/day/5\n");
}

}  // namespace
