#include "cli/option.h"

#include <string>

#include "cli/convert.h"

namespace cli {

Option::Option(std::string name, std::string shorthand, OptionKind kind, std::string help)
    : name_(std::move(name)), shorthand_(std::move(shorthand)), kind_(kind), help_(std::move(help)) {}

platform::Status Option::Set(std::string_view text) {
  switch (kind_) {
    case OptionKind::Bool: {
      bool v = false;
      if (auto err = ParseBool(text, v); err.failed()) return err;
      (bool_target_ ? *bool_target_ : bool_) = v;
      break;
    }
    case OptionKind::Int: {
      int64_t v = 0;
      if (auto err = ParseInt(text, v); err.failed()) return err;
      (int_target_ ? *int_target_ : int_) = v;
      break;
    }
    case OptionKind::Text:
      (text_target_ ? *text_target_ : text_) = std::string(text);
      break;
  }
  changed_ = true;
  return {};
}

std::string Option::DisplayNames() const {
  if (shorthand_.empty()) return "--" + name_;
  return "-" + shorthand_ + ", --" + name_;
}

Option& OptionSet::Add(std::string name, std::string shorthand, OptionKind kind, std::string help,
                       std::string default_text) {
  options_.push_back(
      std::make_unique<Option>(std::move(name), std::move(shorthand), kind, std::move(help)));
  options_.back()->default_text_ = std::move(default_text);
  return *options_.back();
}

Option& OptionSet::AddBool(std::string name, std::string shorthand, bool def, std::string help,
                           bool* target) {
  Option& o = Add(std::move(name), std::move(shorthand), OptionKind::Bool, std::move(help),
                  def ? "true" : "false");
  o.bool_target_ = target;
  (target ? *target : o.bool_) = def;
  return o;
}

Option& OptionSet::AddInt(std::string name, std::string shorthand, int64_t def, std::string help,
                          int64_t* target) {
  Option& o = Add(std::move(name), std::move(shorthand), OptionKind::Int, std::move(help),
                  std::to_string(def));
  o.int_target_ = target;
  (target ? *target : o.int_) = def;
  return o;
}

Option& OptionSet::AddText(std::string name, std::string shorthand, std::string def,
                           std::string help, std::string* target) {
  Option& o = Add(std::move(name), std::move(shorthand), OptionKind::Text, std::move(help), def);
  o.text_target_ = target;
  (target ? *target : o.text_) = std::move(def);
  return o;
}

Option* OptionSet::Find(std::string_view name) const {
  for (const auto& o : options_) {
    if (o->name() == name) return o.get();
  }
  return nullptr;
}

Option* OptionSet::FindShorthand(std::string_view letter) const {
  for (const auto& o : options_) {
    if (!o->shorthand().empty() && o->shorthand() == letter) return o.get();
  }
  return nullptr;
}

std::vector<Option*> OptionSet::All() const {
  std::vector<Option*> out;
  out.reserve(options_.size());
  for (const auto& o : options_) out.push_back(o.get());
  return out;
}

}  // namespace cli
