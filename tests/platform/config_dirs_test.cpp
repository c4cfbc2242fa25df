/*
 * Checks the ordered list of directories that ConfigDirs builds for an application name, first
 * from injected sources and then from the real process. The table test feeds each row's variables
 * through a fixed environment and supplies the account's home through a callback, so it also sees
 * whether that lookup was made at all. The last test changes the process environment step by step
 * and compares the result with the home that getpwuid reports. Its steps build on one another, so
 * their order matters, and scope guards put the variables back afterwards.
 */
#include "platform/config_dirs.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/fixed_env.h"

namespace {

using platform::ConfigDirs;
using Dirs = std::vector<std::string>;

// In the optional fields nullopt means unset, while an empty string means set but empty; the rows
// cover both.
struct DirsCase {
  const char* name;
  std::optional<std::string> config_home;
  std::optional<std::string> config_dirs;
  std::optional<std::string> home;     // HOME
  std::optional<std::string> account;  // the account database's home directory
  // True when the lookup must be made, even if it finds nothing; false when XDG_CONFIG_HOME or
  // HOME already settles the first directory.
  bool account_asked;
  Dirs want;
};

// List parts are split at each colon and empty ones count: ":/a::" gives "", "/a", "", "", hence
// elinks, /a/elinks, elinks, elinks before the fixed two.
TEST(ConfigDirs, Table) {
  const std::optional<std::string> none;
  // clang-format off
  const DirsCase cases[] = {
      {"nothing set", none, none, none, "/home/u", true,
       {"/home/u/.config/elinks", "/etc/xdg/elinks", "/etc/elinks"}},
      {"home before the account database", none, none, "/some/where ", "/home/u", false,
       {"/some/where /.config/elinks", "/etc/xdg/elinks", "/etc/elinks"}},
      {"empty home is unset", none, none, "", "/home/u", true,
       {"/home/u/.config/elinks", "/etc/xdg/elinks", "/etc/elinks"}},
      {"config home unchanged", "/x//y/", none, none, "/home/u", false,
       {"/x/y/elinks", "/etc/xdg/elinks", "/etc/elinks"}},
      {"empty config home falls back", "", none, "/h", "/home/u", false,
       {"/h/.config/elinks", "/etc/xdg/elinks", "/etc/elinks"}},
      {"relative and tilde config home kept", "~/cfg", none, "/h", "/home/u", false,
       {"~/cfg/elinks", "/etc/xdg/elinks", "/etc/elinks"}},
      {"no home leaves tilde", none, none, none, none, true,
       {"~/.config/elinks", "/etc/xdg/elinks", "/etc/elinks"}},
      {"empty home and no account leave tilde", none, none, "", none, true,
       {"~/.config/elinks", "/etc/xdg/elinks", "/etc/elinks"}},
      {"home with trailing slash", none, none, none, "/root/", true,
       {"/root/.config/elinks", "/etc/xdg/elinks", "/etc/elinks"}},
      {"home at the root", none, none, "/", none, false,
       {"/.config/elinks", "/etc/xdg/elinks", "/etc/elinks"}},
      {"config dirs in order before the fixed two", "/c", "/a:/b", none, none, false,
       {"/c/elinks", "/a/elinks", "/b/elinks", "/etc/xdg/elinks", "/etc/elinks"}},
      {"empty parts stay as relative elinks", "/c", ":/a::", none, none, false,
       {"/c/elinks", "elinks", "/a/elinks", "elinks", "elinks", "/etc/xdg/elinks",
        "/etc/elinks"}},
      {"relative, tilde and dot-dot parts", "/c", "rel:~/x:../up:/..", none, none, false,
       {"/c/elinks", "rel/elinks", "~/x/elinks", "../up/elinks", "/elinks", "/etc/xdg/elinks",
        "/etc/elinks"}},
      {"fixed directories repeated when listed", "/c", "/etc/xdg", none, none, false,
       {"/c/elinks", "/etc/xdg/elinks", "/etc/xdg/elinks", "/etc/elinks"}},
      {"empty config dirs is unset", "/c", "", none, none, false,
       {"/c/elinks", "/etc/xdg/elinks", "/etc/elinks"}},
  };
  // clang-format on
  for (const auto& c : cases) {
    bool asked = false;
    std::map<std::string, std::string> vars;
    // An unset field adds no key, so the map keeps unset apart from empty.
    if (c.config_home) vars["XDG_CONFIG_HOME"] = *c.config_home;
    if (c.config_dirs) vars["XDG_CONFIG_DIRS"] = *c.config_dirs;
    if (c.home) vars["HOME"] = *c.home;
    const platform::UserSources user{testsupport::FixedEnv(vars), [&] {
                                       asked = true;
                                       return c.account;
                                     }};
    EXPECT_EQ(ConfigDirs("elinks", user), c.want) << c.name;
    EXPECT_EQ(asked, c.account_asked) << c.name;
  }
}

// Restores one environment variable at the end of scope.
class EnvGuard {
 public:
  explicit EnvGuard(const char* name) : name_(name) {
    // Copied at once, since a later setenv or unsetenv may invalidate the pointer getenv returned.
    if (const char* v = std::getenv(name)) saved_ = v;
  }
  ~EnvGuard() {
    // A variable that was set but empty is restored as empty, not removed.
    if (saved_) {
      setenv(name_, saved_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Not copied: the string must outlive the guard, as the literals used here do.
  const char* name_;
  std::optional<std::string> saved_;
};

std::optional<std::string> PasswdHome() {
  const passwd* pw = getpwuid(getuid());
  if (pw == nullptr || pw->pw_dir == nullptr || pw->pw_dir[0] == '\0') return std::nullopt;
  // Copied because getpwuid may reuse its storage on the next call.
  return std::string(pw->pw_dir);
}

TEST(AccountHomeDir, UnknownUserHasNone) {
  // No account database records a user this high.
  EXPECT_EQ(platform::AccountHomeDir(4000000000u), std::nullopt);
}

// The program's sources: the process's environment, then its account database entry.
TEST(ConfigDirs, ReadsTheProcessEnvironmentAndAccountDatabase) {
  // Guards come before the first assertion, which returns early on failure.
  EnvGuard g1("HOME"), g2("XDG_CONFIG_HOME"), g3("XDG_CONFIG_DIRS");
  ASSERT_TRUE(PasswdHome().has_value()) << "the test user has no home in the account database";
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", "/h", 1);
  // The empty middle part becomes plain "app" between d1/app and d2/app.
  setenv("XDG_CONFIG_DIRS", "d1::d2", 1);
  EXPECT_EQ(ConfigDirs("app", platform::ProcessUser()),
            (Dirs{"/h/.config/app", "d1/app", "app", "d2/app", "/etc/xdg/app", "/etc/app"}));
  unsetenv("XDG_CONFIG_DIRS");
  const Dirs from_passwd{*PasswdHome() + "/.config/app", "/etc/xdg/app", "/etc/app"};
  // With XDG_CONFIG_HOME still unset, an empty HOME and then a missing one must both fall back to
  // the account's home.
  setenv("HOME", "", 1);
  EXPECT_EQ(ConfigDirs("app", platform::ProcessUser()), from_passwd);
  unsetenv("HOME");
  EXPECT_EQ(ConfigDirs("app", platform::ProcessUser()), from_passwd);
  // HOME is still unset here, so /x must win without it.
  setenv("XDG_CONFIG_HOME", "/x", 1);
  EXPECT_EQ(ConfigDirs("app", platform::ProcessUser()),
            (Dirs{"/x/app", "/etc/xdg/app", "/etc/app"}));
}

}  // namespace
