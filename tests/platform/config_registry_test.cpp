/*
 * Checks in which order the registry's sources answer a read: override, option, environment,
 * default, and then empty text. The environment takes part only after EnableEnvironment, and an
 * empty variable there counts as unset, while an empty override or option still wins. Most tests
 * hand the registry a fixed set of variables; the last one sets a real variable in the process and
 * reads it through a default-constructed registry.
 */
#include "platform/config_registry.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "support/fixed_env.h"

namespace {

using platform::ConfigRegistry;

using testsupport::FixedEnv;

// An empty optional means the source is left unset, which differs from a source holding empty
// text: override "" must read as "", not fall through to "opt".
struct PrecedenceCase {
  const char* name;
  std::optional<std::string> override_value;
  std::optional<std::string> option;  // value when the option appeared
  std::optional<std::string> env;     // SESSION, when set
  bool env_enabled;
  std::optional<std::string> default_value;
  std::string want;
};

TEST(ConfigRegistry, Precedence) {
  const PrecedenceCase cases[] = {
      {"override beats all", "o", "opt", "env", true, "def", "o"},
      {"empty override beats all", "", "opt", "env", true, "def", ""},
      {"option beats env", std::nullopt, "opt", "env", true, "def", "opt"},
      {"empty option that appeared beats env", std::nullopt, "", "env", true, "def", ""},
      {"env beats default", std::nullopt, std::nullopt, "env", true, "def", "env"},
      {"env kept unchanged", std::nullopt, std::nullopt, " e v ", true, "def", " e v "},
      {"empty env counts as unset", std::nullopt, std::nullopt, "", true, "def", "def"},
      {"env ignored until switched on", std::nullopt, std::nullopt, "env", false, "def", "def"},
      {"default", std::nullopt, std::nullopt, std::nullopt, true, "def", "def"},
      {"nothing reads empty", std::nullopt, std::nullopt, std::nullopt, true, std::nullopt, ""},
      {"env without any other entry", std::nullopt, std::nullopt, "env", true, std::nullopt, "env"},
  };
  for (const auto& c : cases) {
    std::map<std::string, std::string> vars;
    if (c.env) vars["SESSION"] = *c.env;
    ConfigRegistry reg(FixedEnv(vars));
    if (c.default_value) reg.SetDefault("session", *c.default_value);
    const std::optional<std::string> option = c.option;
    // Bound in every case, even when there is no option value, so a binding that returns nullopt
    // must let the read go on to the environment or the default.
    reg.BindOption("session", [option] { return option; });
    if (c.env_enabled) reg.EnableEnvironment();
    // The sources are filled from weakest to strongest here, but the result must come from their
    // rank.
    if (c.override_value) reg.SetOverride("session", *c.override_value);
    EXPECT_EQ(reg.GetText("session"), c.want) << c.name;
  }
}

TEST(ConfigRegistry, OptionIsAskedAtEachRead) {
  // The binding reads the option when the key is read, not when it is bound.
  std::optional<std::string> option;
  ConfigRegistry reg(FixedEnv({}));
  // Captured by reference, so the later assignment is seen; option is declared before reg and
  // therefore outlives it.
  reg.BindOption("session", [&option] { return option; });
  EXPECT_EQ(reg.GetText("session"), "");
  option = "later";
  EXPECT_EQ(reg.GetText("session"), "later");
}

TEST(ConfigRegistry, KeysAreSeparateAndEnvNameIsUpperCase) {
  ConfigRegistry reg(FixedEnv({{"OTHER_KEY", "x"}, {"session", "lower"}, {"Session", "mixed"}}));
  reg.EnableEnvironment();
  reg.SetDefault("session", "def");
  reg.SetOverride("another", "y");
  EXPECT_EQ(reg.GetText("session"), "def");  // only SESSION counts, not other spellings
  EXPECT_EQ(reg.GetText("other_key"), "x");
  EXPECT_EQ(reg.GetText("another"), "y");
  EXPECT_EQ(reg.GetText("missing"), "");
}

TEST(ConfigRegistry, ReadsProcessEnvironment) {
  ASSERT_EQ(setenv("YULEGRAB_REGISTRY_TEST", "from env", 1), 0);
  ConfigRegistry reg;
  EXPECT_EQ(reg.GetText("yulegrab_registry_test"), "");
  reg.EnableEnvironment();
  EXPECT_EQ(reg.GetText("yulegrab_registry_test"), "from env");
  // Removing the variable after EnableEnvironment must show at the next read, which rules out a
  // copy taken when the environment was switched on.
  unsetenv("YULEGRAB_REGISTRY_TEST");
  EXPECT_EQ(reg.GetText("yulegrab_registry_test"), "");
}

}  // namespace
