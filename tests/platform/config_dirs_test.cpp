/*
 * Checks the ordered list of configuration directories and the lookup of the home directory behind
 * it. The table passes ConfigDirs a map as its environment and a callback as its home, so those
 * rows do not depend on the account that runs them. The later tests change the real process
 * environment, with one EnvGuard per variable to put the old value back when the test ends.
 */
#include "platform/config_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fixed_env.h"

namespace {

using platform::ConfigDirs;
using Dirs = std::vector<std::string>;

struct DirsCase {
  const char* name;
  std::optional<std::string> config_home;
  std::optional<std::string> config_dirs;
  std::optional<std::string> home;
  // True just for rows whose XDG_CONFIG_HOME is unset or empty; otherwise the home must not be
  // looked up at all.
  bool home_asked;
  Dirs want;
};

TEST(ConfigDirs, Table) {
  // The wanted order is the user's directory, the parts of XDG_CONFIG_DIRS, then the two fixed
  // ones. Splitting ":/a::" at its three colons gives "", "/a", "" and "", hence one "/a/elinks"
  // among three plain "elinks".
  const std::optional<std::string> none;
  // clang-format off
  const DirsCase cases[] = {
      {"nothing set", none, none, "/home/u", true,
       {"/home/u/.config/elinks", "/etc/xdg/elinks", "/etc/elinks"}},
      {"config home unchanged", "/x//y/", none, "/home/u", false,
       {"/x/y/elinks", "/etc/xdg/elinks", "/etc/elinks"}},
      {"empty config home falls back", "", none, "/home/u", true,
       {"/home/u/.config/elinks", "/etc/xdg/elinks", "/etc/elinks"}},
      {"relative and tilde config home kept", "~/cfg", none, "/home/u", false,
       {"~/cfg/elinks", "/etc/xdg/elinks", "/etc/elinks"}},
      {"no home leaves tilde", none, none, none, true,
       {"~/.config/elinks", "/etc/xdg/elinks", "/etc/elinks"}},
      {"home with trailing slash", none, none, "/root/", true,
       {"/root/.config/elinks", "/etc/xdg/elinks", "/etc/elinks"}},
      {"home at the root", none, none, "/", true,
       {"/.config/elinks", "/etc/xdg/elinks", "/etc/elinks"}},
      {"config dirs in order before the fixed two", "/c", "/a:/b", none, false,
       {"/c/elinks", "/a/elinks", "/b/elinks", "/etc/xdg/elinks", "/etc/elinks"}},
      {"empty parts stay as relative elinks", "/c", ":/a::", none, false,
       {"/c/elinks", "elinks", "/a/elinks", "elinks", "elinks", "/etc/xdg/elinks",
        "/etc/elinks"}},
      {"relative, tilde and dot-dot parts", "/c", "rel:~/x:../up:/..", none, false,
       {"/c/elinks", "rel/elinks", "~/x/elinks", "../up/elinks", "/elinks", "/etc/xdg/elinks",
        "/etc/elinks"}},
      {"fixed directories repeated when listed", "/c", "/etc/xdg", none, false,
       {"/c/elinks", "/etc/xdg/elinks", "/etc/xdg/elinks", "/etc/elinks"}},
      {"empty config dirs is unset", "/c", "", none, false,
       {"/c/elinks", "/etc/xdg/elinks", "/etc/elinks"}},
  };
  // clang-format on
  for (const auto& c : cases) {
    bool asked = false;
    std::map<std::string, std::string> vars;
    // A variable enters the map only when the row gives it a value, which keeps unset and empty
    // apart as inputs.
    if (c.config_home) vars["XDG_CONFIG_HOME"] = *c.config_home;
    if (c.config_dirs) vars["XDG_CONFIG_DIRS"] = *c.config_dirs;
    const auto home = [&] {
      asked = true;
      return c.home;
    };
    EXPECT_EQ(ConfigDirs("elinks", testsupport::FixedEnv(vars), home), c.want) << c.name;
    EXPECT_EQ(asked, c.home_asked) << c.name;
  }
}

// Restores one environment variable at the end of scope.
class EnvGuard {
 public:
  // Keeps the pointer, not a copy of the name, so the name must outlive the guard; string literals
  // do.
  explicit EnvGuard(const char* name) : name_(name) {
    // The value is copied because a later setenv or unsetenv may invalidate the pointer from
    // getenv.
    if (const char* v = std::getenv(name)) saved_ = v;
  }
  ~EnvGuard() {
    // No saved value means the variable was unset at the start, which differs from being set to an
    // empty string.
    if (saved_) {
      setenv(name_, saved_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

// Works out the expected fallback straight from the account database, independently of HomeDir. A
// missing entry and an empty directory both count as no home.
std::optional<std::string> PasswdHome() {
  const passwd* pw = getpwuid(getuid());
  if (pw == nullptr || pw->pw_dir == nullptr || pw->pw_dir[0] == '\0') return std::nullopt;
  return std::string(pw->pw_dir);
}

TEST(HomeDir, HomeThenAccountDatabase) {
  EnvGuard guard("HOME");
  // The trailing space shows that the value is returned without trimming.
  setenv("HOME", "/some/where ", 1);
  EXPECT_EQ(platform::HomeDir(), "/some/where ");
  setenv("HOME", "", 1);
  EXPECT_EQ(platform::HomeDir(), PasswdHome());
  unsetenv("HOME");
  EXPECT_EQ(platform::HomeDir(), PasswdHome());
  // Two absent values would also compare equal above, so the test needs a real home to prove
  // anything.
  ASSERT_TRUE(PasswdHome().has_value()) << "the test user has no home in the account database";
}

TEST(HomeDir, UnknownUserHasNone) {
  // No account database records a user this high.
  EXPECT_EQ(platform::AccountHomeDir(4000000000u), std::nullopt);
}

TEST(ConfigDirs, ReadsProcessEnvironment) {
  EnvGuard g1("HOME"), g2("XDG_CONFIG_HOME"), g3("XDG_CONFIG_DIRS");
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", "/h", 1);
  // The empty part between the two colons becomes plain "app" in its place between d1 and d2.
  setenv("XDG_CONFIG_DIRS", "d1::d2", 1);
  EXPECT_EQ(ConfigDirs("app"),
            (Dirs{"/h/.config/app", "d1/app", "app", "d2/app", "/etc/xdg/app", "/etc/app"}));
  // HOME is still "/h" here, yet it no longer shows in the result.
  setenv("XDG_CONFIG_HOME", "/x", 1);
  unsetenv("XDG_CONFIG_DIRS");
  EXPECT_EQ(ConfigDirs("app"), (Dirs{"/x/app", "/etc/xdg/app", "/etc/app"}));
}

}  // namespace
