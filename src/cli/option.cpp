#include "cli/option.h"

#include <string>

#include "cli/convert.h"

namespace cli {

Option::Option(std::string_view name, std::string_view shorthand, std::string_view help,
               Target target, std::string default_text)
    : name_(name),
      shorthand_(shorthand),
      help_(help),
      target_(target),
      default_text_(std::move(default_text)) {}

bool Option::HasZeroDefault() const {
  switch (kind()) {
    case OptionKind::Bool:
      // Plain text comparison is enough because AddBool and AddInt produce these exact spellings.
      return default_text_ == "false";
    case OptionKind::Int:
      return default_text_ == "0";
    case OptionKind::Text:
      return default_text_.empty();
  }
  return true;
}

platform::Status Option::Set(std::string_view text) const {
  if (bool* const* b = std::get_if<bool*>(&target_)) return ParseBool(text, *b);
  if (int64_t* const* i = std::get_if<int64_t*>(&target_)) return ParseInt(text, *i);
  // Only the string alternative is left here; assign copies, so text may be a short-lived view.
  std::get<std::string*>(target_)->assign(text);
  return {};
}

const Option& OptionSet::AddBool(std::string_view name, std::string_view shorthand, bool def,
                                 std::string_view help, bool* target) {
  *target = def;
  return options_.emplace_back(name, shorthand, help, target, def ? "true" : "false");
}

const Option& OptionSet::AddInt(std::string_view name, std::string_view shorthand, int64_t def,
                                std::string_view help, int64_t* target) {
  *target = def;
  return options_.emplace_back(name, shorthand, help, target, std::to_string(def));
}

const Option& OptionSet::AddText(std::string_view name, std::string_view shorthand, std::string def,
                                 std::string_view help, std::string* target) {
  *target = def;
  return options_.emplace_back(name, shorthand, help, target, std::move(def));
}

const Option* OptionSet::Find(std::string_view name) const {
  // The match is exact and case-sensitive; of two options with one name, the one declared first
  // wins.
  for (const Option& o : options_) {
    if (o.name() == name) return &o;
  }
  return nullptr;
}

}  // namespace cli
