// The scripts that "completion <shell>" writes, for each shell of the table.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/completion_command.h"
#include "cli/run.h"
#include "support/string_output.h"

namespace cli {
namespace {

struct ShellCase {
  std::string_view name;
  // Lines that register completion for the program "my-prog.v2" (ident "my_prog_v2").
  std::vector<std::string_view> registration;
};

const std::vector<ShellCase>& Shells() {
  static const std::vector<ShellCase> shells = {
      {"bash",
       {"complete -o default -F __my_prog_v2_complete my-prog.v2\n", "__my_prog_v2_complete() {"}},
      {"zsh",
       {"#compdef my-prog.v2\n", "_my_prog_v2() {", "compdef _my_prog_v2 my-prog.v2\n",
        "== _my-prog.v2 ]]"}},
      {"fish",
       {"complete -c my-prog.v2 -e\n", "function __my_prog_v2_request\n",
        "-a '$__my_prog_v2_offer'"}},
      {"powershell", {"-CommandName 'my-prog.v2'", "function __my_prog_v2_debug {"}},
  };
  return shells;
}

// The script "program completion <shell> [--no-descriptions]" writes.
std::string CompletionScript(std::string_view shell, std::string_view program, bool descriptions) {
  Command root, other;
  BuiltIns builtins;
  root.use = program;
  other.use = "other";
  other.action = [](const Invocation&, Io&) -> platform::Status { return {}; };
  root.Attach(other);
  AttachBuiltIns(root, builtins);
  Args words{"completion", std::string(shell)};
  if (!descriptions) words.push_back("--no-descriptions");
  testsupport::StringOutput out, err;
  Io io{out, err};
  EXPECT_EQ(Run(root, words, io), 0) << err.text();
  EXPECT_EQ(err.text(), "");
  return out.text();
}

// Every shell the completion command offers has its case above.
TEST(CompletionScriptTest, EveryShellHasItsCase) {
  Command root, other;
  BuiltIns builtins;
  root.use = "prog";
  root.Attach(other);
  AttachBuiltIns(root, builtins);
  std::set<std::string_view> offered, cased;
  for (const Command* c : builtins.completion.completion.children()) offered.insert(c->Name());
  for (const ShellCase& c : Shells()) cased.insert(c.name);
  EXPECT_EQ(offered, cased);
}

size_t Count(std::string_view text, std::string_view what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string_view::npos;
       at = text.find(what, at + what.size()))
    ++n;
  return n;
}

TEST(CompletionScriptTest, FillsEveryPlaceholderForEachShell) {
  for (const ShellCase& c : Shells()) {
    SCOPED_TRACE(std::string(c.name));
    const std::string script = CompletionScript(c.name, "my-prog.v2", true);
    for (std::string_view placeholder : {"@PROGRAM@", "@IDENT@", "@REQUEST@"}) {
      EXPECT_EQ(script.find(placeholder), std::string::npos) << placeholder;
    }
    for (std::string_view line : c.registration)
      EXPECT_NE(script.find(line), std::string::npos) << line;
    // The dashed and dotted name never reaches a function or global variable name.
    const std::regex definitions[] = {
        std::regex(R"(^\s*([^\s()]+)\(\) \{)"),    // bash, zsh
        std::regex(R"(^\s*function ([^\s({]+))"),  // fish, PowerShell
        std::regex(R"(^\s*set -g ([^\s]+))"),      // fish globals
    };
    size_t defined = 0;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
      for (const std::regex& definition : definitions) {
        std::smatch m;
        if (!std::regex_search(line, m, definition) || m[1].str().find("prog") == std::string::npos)
          continue;
        ++defined;
        EXPECT_TRUE(std::regex_match(m[1].str(), std::regex("[A-Za-z0-9_]+"))) << line;
      }
    }
    EXPECT_GE(defined, 2u);
  }
}

TEST(CompletionScriptTest, DescriptionsChooseTheRequestCommand) {
  for (const ShellCase& c : Shells()) {
    SCOPED_TRACE(std::string(c.name));
    const std::string with = CompletionScript(c.name, "yulegrab", true);
    const std::string without = CompletionScript(c.name, "yulegrab", false);
    EXPECT_GE(Count(with, "__complete"), 1u);
    EXPECT_EQ(Count(with, "__completeNoDesc"), 0u);
    // Every call of the request command switches, and nothing else changes.
    EXPECT_EQ(Count(without, "__completeNoDesc"), Count(with, "__complete"));
    EXPECT_EQ(without.size(),
              with.size() + Count(with, "__complete") * std::string_view("NoDesc").size());
  }
}

TEST(CompletionScriptTest, FillsTextOnlyOnce) {
  // A name that looks like a placeholder is written as it is, not filled again.
  const std::string script = CompletionScript("bash", "a@REQUEST@b", true);
  EXPECT_NE(script.find("complete -o default -F __a_REQUEST_b_complete a@REQUEST@b\n"),
            std::string::npos);
  // Text that only resembles a placeholder stays untouched ("${words[@]:1:cword-1}").
  EXPECT_NE(script.find("\"${words[@]:1:cword-1}\""), std::string::npos);
}

}  // namespace
}  // namespace cli
