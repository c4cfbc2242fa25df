#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace cli {

enum class OptionKind { Bool, Int, Text };

// Option is one command-line option: its names, kind, default and help text,
// and the value that parsing stores in it.
class Option {
 public:
  Option(std::string name, std::string shorthand, OptionKind kind, std::string help);

  const std::string& name() const { return name_; }
  const std::string& shorthand() const { return shorthand_; }  // empty or one letter
  OptionKind kind() const { return kind_; }
  const std::string& help() const { return help_; }
  // The default as text, fixed when the option is declared.
  const std::string& default_text() const { return default_text_; }
  // Whether the option appeared on the command line.
  bool changed() const { return changed_; }

  bool bool_value() const { return bool_target_ ? *bool_target_ : bool_; }
  int64_t int_value() const { return int_target_ ? *int_target_ : int_; }
  const std::string& text_value() const { return text_target_ ? *text_target_ : text_; }

  // Converts text to the option's kind and stores it. On failure the error's
  // message is the converter's reason; the value stays as it was.
  platform::Status Set(std::string_view text);

  // "-d, --day" or "--session", as option errors name an option.
  std::string DisplayNames() const;

 private:
  friend class OptionSet;
  std::string name_;
  std::string shorthand_;
  OptionKind kind_;
  std::string help_;
  std::string default_text_;
  bool changed_ = false;
  bool bool_ = false;
  int64_t int_ = 0;
  std::string text_;
  bool* bool_target_ = nullptr;
  int64_t* int_target_ = nullptr;
  std::string* text_target_ = nullptr;
};

// OptionSet owns options in declaration order.
class OptionSet {
 public:
  // The value lives in *target when target is not null, where the action reads it.
  Option& AddBool(std::string name, std::string shorthand, bool def, std::string help,
                  bool* target = nullptr);
  Option& AddInt(std::string name, std::string shorthand, int64_t def, std::string help,
                 int64_t* target = nullptr);
  Option& AddText(std::string name, std::string shorthand, std::string def, std::string help,
                  std::string* target = nullptr);

  Option* Find(std::string_view name) const;
  Option* FindShorthand(std::string_view letter) const;
  bool empty() const { return options_.empty(); }
  std::vector<Option*> All() const;

 private:
  Option& Add(std::string name, std::string shorthand, OptionKind kind, std::string help,
              std::string default_text);
  std::vector<std::unique_ptr<Option>> options_;
};

}  // namespace cli
