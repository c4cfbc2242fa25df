#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <variant>

#include "platform/error.h"

namespace cli {

enum class OptionKind { Bool, Int, Text };

// Option is one command-line option: its names, help text and default, and
// the variable that parsing stores its value in. The record itself holds
// nothing of a run.
class Option {
 public:
  // Where the value goes; the kind follows from it.
  using Target = std::variant<bool*, int64_t*, std::string*>;

  Option(std::string_view name, std::string_view shorthand, std::string_view help, Target target,
         std::string default_text);

  std::string_view name() const { return name_; }
  std::string_view shorthand() const { return shorthand_; }  // empty or one letter
  std::string_view help() const { return help_; }
  OptionKind kind() const { return static_cast<OptionKind>(target_.index()); }
  // The default as text, fixed when the option is declared.
  const std::string& default_text() const { return default_text_; }
  // Whether the default is its kind's empty value (false, 0, ""), which help leaves out.
  bool HasZeroDefault() const;

  // Converts text to the option's kind and stores it in the target. On failure
  // the error's message is the converter's reason; the target stays as it was.
  platform::Status Set(std::string_view text) const;

 private:
  std::string_view name_;
  std::string_view shorthand_;
  std::string_view help_;
  Target target_;
  std::string default_text_;
};

// OptionSet holds options in declaration order. The texts are not copied: they
// must outlive the set, as literals do. Every option is bound to a variable,
// which takes the default at once.
class OptionSet {
 public:
  const Option& AddBool(std::string_view name, std::string_view shorthand, bool def,
                        std::string_view help, bool* target);
  const Option& AddInt(std::string_view name, std::string_view shorthand, int64_t def,
                       std::string_view help, int64_t* target);
  const Option& AddText(std::string_view name, std::string_view shorthand, std::string def,
                        std::string_view help, std::string* target);

  const Option* Find(std::string_view name) const;
  // A list, so that the references the Add functions return stay valid.
  const std::list<Option>& all() const { return options_; }

 private:
  std::list<Option> options_;
};

}  // namespace cli
