// The whole command-line front end run in process: selection, option
// parsing, help, usage, error reports and completion requests, over one tree
// shaped like the program's, built once from the framework alone, so no code
// that ends the process is linked in.
//
// A reference model covers the option grammar alone: which command the words
// select, and what parsing its options gives (the values, the positional
// arguments, or the message it fails with). That is where arbitrary words
// find what the byte-exact tests, with their chosen words, cannot. The rest
// is checked by properties, against the texts the framework prints for plain
// runs:
//   help    status 0, the selected command's help on out, nothing on err, no hook, no action;
//   result  status 0, the start-up hook once, then exactly what the action prints;
//   error   status 1, nothing on out, one report on err: the selection error
//           with its --help hint, or an "Error:" line and the selected
//           command's usage, or a plain "Error:" line alone.
// A completion request runs no hook, answers with known candidates and one
// directive line, and reports that directive last on err. The tree keeps
// nothing of a run: the same words give the same outcome after any other run.
//
// Input: the command-line words, each ended by a NUL byte (a last word may
// lack it). The first word is the one after the program's name.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "cli/convert.h"
#include "cli/run.h"
#include "platform/quote.h"
#include "support/option_values.h"
#include "support/string_output.h"

namespace {

using cli::Args;
using cli::Command;
using fuzzcheck::Escape;

// --- The tree under test -----------------------------------------------------

struct Tree {
  Command root, fetch, fail, plain, show, group, leaf;
  cli::BuiltIns builtins;
  std::string session;
  bool force = false;
  int64_t year = 0, day = 0, count = 0;
  std::vector<std::string> ran;  // "hook" and the actions, in order

  // An action that prints one line naming what it saw.
  cli::Action Printing(const char* name, std::string (*options)(const Tree&)) {
    return [this, name, options](const cli::Invocation& inv, cli::Io& io) -> platform::Status {
      ran.emplace_back(name);
      std::string line = std::string(name) + " args=" + std::to_string(inv.args.size());
      for (const std::string& a : inv.args) line += " [" + a + "]";
      return io.out.Write(line + options(*this) + " session=" + session + "\n");
    };
  }

  Tree() {
    root.use = "prog";
    root.short_desc = "A test program";
    root.long_desc = "prog tries the front end. \nIts lines may end in blanks.\n\n";
    fetch.use = "fetch";
    fetch.short_desc = "Fetch a day's thing.";
    fetch.action = Printing("fetch", [](const Tree& t) {
      return " force=" + std::to_string(t.force) + " year=" + std::to_string(t.year) +
             " day=" + std::to_string(t.day);
    });
    fail.use = "fail";
    fail.short_desc = "Fail with an error value";
    fail.action = [this](const cli::Invocation&, cli::Io&) -> platform::Status {
      ran.push_back("fail");
      return platform::Error("it failed");
    };
    plain.use = "plain";
    plain.short_desc = "Fail with a plain error";
    plain.failure_without_usage = true;
    plain.action = [this](const cli::Invocation&, cli::Io&) -> platform::Status {
      ran.push_back("plain");
      return platform::Error("plain failure");
    };
    show.use = "show";
    show.short_desc = "Show something";
    show.action = Printing("show", [](const Tree&) { return std::string(); });
    group.use = "group";
    group.short_desc = "A command with a subcommand only";
    leaf.use = "leaf";
    leaf.short_desc = "The group's one command";
    leaf.action =
        Printing("leaf", [](const Tree& t) { return " count=" + std::to_string(t.count); });

    // The order of the program's start-up: a command with options, the hook
    // and the persistent option, then the other commands, the built-in ones last.
    root.Attach(fetch);
    fetch.local_options().AddBool("force", "f", false, "Force it.", &force);
    fetch.local_options().AddInt("year", "y", 2024, "The year.", &year);
    fetch.local_options().AddInt("day", "d", 5, "The day.", &day);
    root.startup_hooks.push_back([this](const cli::Invocation&) { ran.push_back("hook"); });
    root.persistent_options().AddText("session", "", "", "The token", &session);
    root.Attach(fail);
    root.Attach(plain);
    root.Attach(show);
    root.Attach(group);
    group.Attach(leaf);
    leaf.local_options().AddInt("count", "c", 0, "How many.", &count);
    cli::AttachBuiltIns(root, builtins);
  }
};

struct Outcome {
  int status = 0;
  std::string out, err;
  std::vector<std::string> ran;
  bool operator==(const Outcome&) const = default;
};

// Every run goes to the one tree, built once, its options set back to their
// defaults as a new process would have them.
Outcome RunWords(const Args& words) {
  static Tree tree;
  tree.ran.clear();
  testsupport::ResetOptionValues(tree.root);
  testsupport::StringOutput out, err;
  cli::Io io{out, err};
  const int status = cli::Run(tree.root, words, io);
  return {status, out.text(), err.text(), tree.ran};
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool EndsWith(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

// --- The reference model -----------------------------------------------------

enum class Kind { Bool, Int, Text };

struct OptionModel {
  std::string name;
  char shorthand;  // 0: none
  Kind kind;
  std::string initial;
};

struct CommandModel {
  std::string path;
  std::string name;
  std::vector<std::string> aliases;
  std::vector<std::string> children;  // paths, in order of attachment
  std::vector<OptionModel> options;   // own options
  bool runs;                          // has an action
  bool available;                     // may be suggested for an unknown word
};

const OptionModel kSession{"session", 0, Kind::Text, ""};
const OptionModel kHelp{"help", 'h', Kind::Bool, "false"};

const std::map<std::string, CommandModel>& Model() {
  static const std::map<std::string, CommandModel> model = [] {
    std::map<std::string, CommandModel> m;
    const auto add = [&](CommandModel c) { m[c.path] = c; };
    add({"prog",
         "prog",
         {},
         {"prog fetch", "prog fail", "prog plain", "prog show", "prog group", "prog help",
          "prog completion", "prog __complete"},
         {},
         false,
         false});
    add({"prog fetch",
         "fetch",
         {},
         {},
         {{"force", 'f', Kind::Bool, "false"},
          {"year", 'y', Kind::Int, "2024"},
          {"day", 'd', Kind::Int, "5"}},
         true,
         true});
    add({"prog fail", "fail", {}, {}, {}, true, true});
    add({"prog plain", "plain", {}, {}, {}, true, true});
    add({"prog show", "show", {}, {}, {}, true, true});
    add({"prog group", "group", {}, {"prog group leaf"}, {}, false, true});
    add({"prog group leaf", "leaf", {}, {}, {{"count", 'c', Kind::Int, "0"}}, true, true});
    add({"prog help", "help", {}, {}, {}, true, false});
    add({"prog completion",
         "completion",
         {},
         {"prog completion bash", "prog completion zsh", "prog completion fish",
          "prog completion powershell"},
         {},
         false,
         true});
    for (const char* shell : {"bash", "zsh", "fish", "powershell"}) {
      add({std::string("prog completion ") + shell,
           shell,
           {},
           {},
           {{"no-descriptions", 0, Kind::Bool, "false"}},
           true,
           true});
    }
    add({"prog __complete", "__complete", {"__completeNoDesc"}, {}, {}, true, false});
    return m;
  }();
  return model;
}

const CommandModel& At(const std::string& path) { return Model().at(path); }

// The options a command knows: its own, then the persistent one of the root.
std::vector<OptionModel> Known(const CommandModel& c, bool with_help) {
  std::vector<OptionModel> out = c.options;
  if (with_help) out.push_back(kHelp);
  out.push_back(kSession);
  return out;
}

const OptionModel* ByName(const std::vector<OptionModel>& opts, std::string_view name) {
  for (const auto& o : opts) {
    if (o.name == name) return &o;
  }
  return nullptr;
}

// letter: one character, or one byte that is not valid UTF-8 (FirstLetter).
const OptionModel* ByLetter(const std::vector<OptionModel>& opts, std::string_view letter) {
  for (const auto& o : opts) {
    if (o.shorthand != 0 && letter.size() == 1 && o.shorthand == letter[0]) return &o;
  }
  return nullptr;
}

// The index of the command word while the command is being searched.
std::optional<std::size_t> CommandWord(const CommandModel& c, const Args& args) {
  const std::vector<OptionModel> opts = Known(c, false);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") return std::nullopt;
    const bool eq = a.find('=') != std::string::npos;
    if (StartsWith(a, "--") && !eq) {
      const OptionModel* o = ByName(opts, std::string_view(a).substr(2));
      if (!o || o->kind != Kind::Bool) ++i;
      continue;
    }
    // "-" and exactly one letter, which may take several bytes.
    if (a.size() >= 2 && a[0] == '-' && !eq &&
        fuzzcheck::FirstLetter(std::string_view(a).substr(1)).size() == a.size() - 1) {
      const OptionModel* o = ByLetter(opts, std::string_view(a).substr(1));
      if (!o || o->kind != Kind::Bool) ++i;
      continue;
    }
    if (a.empty() || a[0] == '-') continue;
    return i;
  }
  return std::nullopt;
}

struct Selected {
  std::string path;
  Args args;
  std::optional<std::string> error;
};

Selected Select(const Args& words, bool with_request) {
  Selected s{"prog", words, std::nullopt};
  for (;;) {
    const CommandModel& c = At(s.path);
    const auto at = CommandWord(c, s.args);
    if (!at) return s;
    const std::string& word = s.args[*at];
    std::string next;
    for (const std::string& child : c.children) {
      const CommandModel& k = At(child);
      if (child == "prog __complete" && !with_request) continue;
      if (k.name == word || std::find(k.aliases.begin(), k.aliases.end(), word) != k.aliases.end())
        next = child;
    }
    if (next.empty()) {
      if (s.path == "prog") {
        // The suggestions that may follow are the byte-exact tests' to check.
        s.error = "unknown command " + platform::Quote(word) + " for \"prog\"";
      }
      return s;
    }
    s.args.erase(s.args.begin() + static_cast<std::ptrdiff_t>(*at));
    s.path = next;
  }
}

struct Parsed {
  std::map<std::string, std::string> values;  // option name -> last value as text
  std::set<std::string> given;                // options that appeared
  Args positional;
  bool terminated = false;  // "--" stood among the arguments
  std::optional<std::string> error;
};

std::string DisplayNames(const OptionModel& o) {
  return o.shorthand ? std::string("-") + o.shorthand + ", --" + o.name : "--" + o.name;
}

// Converts and stores a value; the error message when it does not convert.
std::optional<std::string> SetValue(Parsed& p, const OptionModel& o, const std::string& value) {
  platform::Status reason;
  std::string stored = value;
  if (o.kind == Kind::Bool) {
    bool b = false;
    reason = cli::ParseBool(value, &b);
    stored = b ? "1" : "0";
  } else if (o.kind == Kind::Int) {
    int64_t v = 0;
    reason = cli::ParseInt(value, &v);
    stored = std::to_string(v);
  }
  if (reason.failed()) {
    return "invalid argument " + platform::Quote(value) + " for " +
           platform::Quote(DisplayNames(o)) + " flag: " + reason.error().message();
  }
  p.values[o.name] = stored;
  p.given.insert(o.name);
  return std::nullopt;
}

Parsed Parse(const CommandModel& c, const Args& args) {
  Parsed p;
  const std::vector<OptionModel> opts = Known(c, true);
  for (const auto& o : opts) {
    p.values[o.name] = o.kind == Kind::Bool ? (o.initial == "true" ? "1" : "0") : o.initial;
  }
  // The letter in single quotes; the quote fuzz target checks the quoting itself.
  const auto quoted = [](std::string_view letter) { return platform::Quote(letter, '\''); };
  for (std::size_t i = 0; i < args.size() && !p.error; ++i) {
    const std::string& a = args[i];
    if (a.size() < 2 || a[0] != '-') {
      p.positional.push_back(a);
    } else if (a == "--") {
      p.terminated = true;
      p.positional.insert(p.positional.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                          args.end());
      break;
    } else if (a[1] == '-') {
      const std::string name = a.substr(2);
      if (name[0] == '-' || name[0] == '=') {
        p.error = "bad flag syntax: " + a;
        break;
      }
      const std::size_t eq = name.find('=');
      const std::string key = name.substr(0, eq);
      const OptionModel* o = ByName(opts, key);
      if (!o) {
        p.error = "unknown flag: --" + key;
      } else if (eq != std::string::npos) {
        p.error = SetValue(p, *o, name.substr(eq + 1));
      } else if (o->kind == Kind::Bool) {
        p.error = SetValue(p, *o, "true");
      } else if (i + 1 < args.size()) {
        p.error = SetValue(p, *o, args[++i]);
      } else {
        p.error = "flag needs an argument: " + a;
      }
    } else {
      const std::string run = a.substr(1);
      for (std::size_t k = 0; k < run.size() && !p.error;) {
        const std::string rest = run.substr(k);
        const std::string_view letter = fuzzcheck::FirstLetter(rest);
        k += letter.size();
        const OptionModel* o = ByLetter(opts, letter);
        if (!o) {
          p.error = "unknown shorthand flag: " + quoted(letter) + " in -" + rest;
        } else if (rest.size() > letter.size() + 1 && rest[letter.size()] == '=') {
          p.error = SetValue(p, *o, rest.substr(letter.size() + 1));
          break;
        } else if (o->kind == Kind::Bool) {
          p.error = SetValue(p, *o, "true");
        } else if (rest.size() > letter.size()) {
          p.error = SetValue(p, *o, rest.substr(letter.size()));
          break;
        } else if (i + 1 < args.size()) {
          p.error = SetValue(p, *o, args[++i]);
        } else {
          p.error = "flag needs an argument: " + quoted(letter) + " in -" + rest;
        }
      }
    }
  }
  return p;
}

// --- What the framework prints for the tree, taken once from plain runs ------

struct Texts {
  std::map<std::string, std::string> help;    // command path -> help text
  std::map<std::string, std::string> usage;   // command path -> usage block
  std::map<std::string, std::string> script;  // "bash" or "bash nodesc" -> script
  std::string root_usage_unrun;               // the root's usage when it was not run
  std::set<std::string> names;                // commands and option forms

  Texts() {
    for (const auto& [path, c] : Model()) {
      if (path == "prog __complete") continue;
      Args words;
      for (std::string_view rest = std::string_view(path).substr(4); !rest.empty();) {
        rest.remove_prefix(1);
        const std::size_t blank = rest.find(' ');
        words.emplace_back(rest.substr(0, blank));
        rest.remove_prefix(blank == std::string_view::npos ? rest.size() : blank);
      }
      Args asking = words;
      asking.push_back("--help");
      const Outcome o = RunWords(asking);
      CHECK(o.status == 0 && o.err.empty() && !o.out.empty(), "no help for " + path);
      help[path] = o.out;
      const std::size_t at = o.out.find("Usage:");
      CHECK(at != std::string::npos, "help without usage: " + o.out);
      usage[path] = o.out.substr(at);
      if (StartsWith(path, "prog completion ")) {
        for (bool nodesc : {false, true}) {
          Args run = words;
          if (nodesc) run.push_back("--no-descriptions");
          const Outcome s = RunWords(run);
          CHECK(s.status == 0 && !s.out.empty() && s.err.empty(), "no script for " + path);
          script[c.name + (nodesc ? " nodesc" : "")] = s.out;
        }
      }
      names.insert(c.name);
      for (const auto& opt : Known(c, true)) {
        names.insert("--" + opt.name);
        if (opt.shorthand) names.insert(std::string("-") + opt.shorthand);
      }
    }
    // The request command needs an argument; without one its usage is reported.
    const Outcome request = RunWords({"__complete"});
    const std::string head = "Error: requires at least 1 arg(s), only received 0\n";
    CHECK(request.status == 1 && StartsWith(request.err, head), Escape(request.err));
    usage["prog __complete"] =
        request.err.substr(head.size(), request.err.size() - head.size() - 1);

    const Outcome unknown = RunWords({"help", "no-such-topic"});
    const std::string topic = "Unknown help topic [`no-such-topic`]\n";
    CHECK(unknown.status == 0 && StartsWith(unknown.err, topic), Escape(unknown.err));
    root_usage_unrun = unknown.err.substr(topic.size());
  }
};

const Texts& T() {
  static const Texts texts;
  return texts;
}

// What the rules say of a run: its whole outcome, or for a failed selection
// the head of its report, or for a completion request nothing beyond its shape.
struct Prediction {
  enum { kExact, kSelectionError, kRequest } kind = kExact;
  Outcome outcome;
};

// The failed selection's report: the head the model gives, then suggestions
// of available commands only, then the hint.
void CheckSelectionError(const Outcome& got, const Outcome& head, const std::string& story) {
  constexpr std::string_view kHint = "\nRun 'prog --help' for usage.\n";
  CHECK(got.status == 1 && got.out.empty() && got.ran.empty() && StartsWith(got.err, head.err) &&
            EndsWith(got.err, kHint),
        story);
  std::string_view rest = std::string_view(got.err).substr(head.err.size());
  rest.remove_suffix(kHint.size());
  if (rest.empty()) return;
  constexpr std::string_view kAsk = "\n\nDid you mean this?\n";
  CHECK(StartsWith(rest, kAsk) && EndsWith(rest, "\n"), story);
  rest.remove_prefix(kAsk.size());
  std::set<std::string> seen;
  while (!rest.empty()) {
    const std::size_t nl = rest.find('\n');
    const std::string name(rest.substr(1, nl - 1));
    const auto it = Model().find("prog " + name);
    CHECK(
        rest[0] == '\t' && it != Model().end() && it->second.available && seen.insert(name).second,
        story + ": suggested " + Escape(name));
    rest.remove_prefix(nl + 1);
  }
}

Prediction Predict(const Args& words) {
  Prediction prediction;
  Outcome& o = prediction.outcome;
  const Selected sel = Select(words, true);
  if (sel.error) {
    prediction.kind = Prediction::kSelectionError;
    o.err = "Error: " + *sel.error;
    return prediction;
  }
  const CommandModel& c = At(sel.path);
  const auto report = [&](const std::string& message) {
    o.status = 1;
    o.err = "Error: " + message + "\n" + T().usage.at(c.path) + "\n";
  };
  if (c.path == "prog __complete") {
    // The request answers from the tree alone: no hook.
    if (!sel.args.empty()) prediction.kind = Prediction::kRequest;
    if (sel.args.empty()) report("requires at least 1 arg(s), only received 0");
    return prediction;
  }
  const Parsed p = Parse(c, sel.args);
  if (p.error) {
    report(*p.error);
    return prediction;
  }
  if (p.values.at("help") == "1" || !c.runs) {
    o.out = T().help.at(c.path);
    return prediction;
  }
  o.ran = {"hook"};
  const std::string session = " session=" + p.values.at("session") + "\n";
  std::string args = " args=" + std::to_string(p.positional.size());
  for (const std::string& a : p.positional) args += " [" + a + "]";
  if (c.name == "fetch") {
    o.ran.push_back("fetch");
    o.out = "fetch" + args + " force=" + p.values.at("force") + " year=" + p.values.at("year") +
            " day=" + p.values.at("day") + session;
  } else if (c.name == "show") {
    o.ran.push_back("show");
    o.out = "show" + args + session;
  } else if (c.name == "leaf") {
    o.ran.push_back("leaf");
    o.out = "leaf" + args + " count=" + p.values.at("count") + session;
  } else if (c.name == "fail") {
    o.ran.push_back("fail");
    report("it failed");
  } else if (c.name == "plain") {
    o.ran.push_back("plain");
    o.status = 1;
    o.err = "Error: plain failure\n";
  } else if (c.name == "help") {
    // The topic is selected like a command line, without the request command.
    const Selected topic = Select(p.positional, false);
    if (topic.error) {
      o.err =
          "Unknown help topic " + platform::QuoteList(p.positional) + "\n" + T().root_usage_unrun;
    } else {
      o.out = T().help.at(topic.path);
    }
  } else {  // a shell of completion
    if (!p.positional.empty()) {
      report("unknown command " + platform::Quote(p.positional[0]) + " for " +
             platform::Quote(c.path));
    } else {
      o.out = T().script.at(c.name + (p.values.at("no-descriptions") == "1" ? " nodesc" : ""));
    }
  }
  return prediction;
}

void CheckCompletionAnswer(const Outcome& o, const std::string& story) {
  CHECK(o.status == 0 && o.ran.empty(), story);
  CHECK(EndsWith(o.out, "\n"), story);
  std::vector<std::string_view> lines;
  for (std::string_view rest = o.out; !rest.empty();) {
    const std::size_t nl = rest.find('\n');
    lines.push_back(rest.substr(0, nl));
    rest.remove_prefix(nl + 1);
  }
  const std::string_view last = lines.back();
  CHECK(last.size() >= 2 && last[0] == ':', story + ": no directive line");
  const int directive = std::atoi(std::string(last.substr(1)).c_str());
  CHECK(last == ":" + std::to_string(directive) && directive >= 0 && directive < 64, story);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::string_view name = lines[i].substr(0, lines[i].find('\t'));
    CHECK(T().names.count(std::string(name)) == 1,
          story + ": made-up candidate " + Escape(lines[i]));
  }
  // On err: the directive's report as the last line, after a debug line when the request failed.
  constexpr std::string_view kReport = "Completion ended with directive: ";
  const std::size_t report = o.err.rfind(kReport);
  CHECK(report != std::string::npos && (report == 0 || o.err[report - 1] == '\n') &&
            o.err.find('\n', report) == o.err.size() - 1,
        story + ": no directive report at the end");
  CHECK(report == 0 || StartsWith(o.err, "[Debug] [Error] "),
        story + ": stray text before the report");
}

std::string Show(const Outcome& o) {
  std::string ran;
  for (const auto& r : o.ran) ran += r + ",";
  return "status " + std::to_string(o.status) + " ran [" + ran + "]\n  out " +
         Escape(o.out.substr(0, 400)) + "\n  err " + Escape(o.err.substr(0, 400));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Completion requests read these; a fixed environment keeps runs repeatable
  // and keeps the debug file from being written.
  for (const char* v :
       {"BASH_COMP_DEBUG_FILE", "PROG_COMPLETION_DESCRIPTIONS", "CLI_COMPLETION_DESCRIPTIONS"}) {
    unsetenv(v);
  }
  T();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Args words;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  while (!in.empty()) {
    const std::size_t nul = in.find('\0');
    words.emplace_back(in.substr(0, nul));
    in.remove_prefix(nul == std::string_view::npos ? in.size() : nul + 1);
  }
  std::string story = "words";
  for (const auto& w : words) story += " [" + Escape(w) + "]";

  const Outcome got = RunWords(words);
  const Prediction want = Predict(words);
  switch (want.kind) {
    case Prediction::kExact:
      CHECK(got == want.outcome, story + "\n got  " + Show(got) + "\n want " + Show(want.outcome));
      break;
    case Prediction::kSelectionError:
      CheckSelectionError(got, want.outcome, story + "\n got " + Show(got));
      break;
    case Prediction::kRequest:
      CheckCompletionAnswer(got, story + "\n got " + Show(got));
      break;
  }
  // The words of the input before, then these again: no run leaves anything behind.
  static Args previous;
  (void)RunWords(previous);
  CHECK(RunWords(words) == got, story + ": a run after another differs");
  previous = words;
  return 0;
}
