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
      bool_ = v;
      break;
    }
    case OptionKind::Int: {
      int64_t v = 0;
      if (auto err = ParseInt(text, v); err.failed()) return err;
      int_ = v;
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

Option& OptionSet::Add(std::unique_ptr<Option> option) {
  options_.push_back(std::move(option));
  return *options_.back();
}

Option& OptionSet::AddBool(std::string name, std::string shorthand, bool def, std::string help) {
  auto o = std::make_unique<Option>(std::move(name), std::move(shorthand), OptionKind::Bool,
                                    std::move(help));
  o->bool_ = def;
  o->default_text_ = def ? "true" : "false";
  return Add(std::move(o));
}

Option& OptionSet::AddInt(std::string name, std::string shorthand, int64_t def, std::string help) {
  auto o = std::make_unique<Option>(std::move(name), std::move(shorthand), OptionKind::Int,
                                    std::move(help));
  o->int_ = def;
  o->default_text_ = std::to_string(def);
  return Add(std::move(o));
}

Option& OptionSet::AddText(std::string name, std::string shorthand, std::string def,
                           std::string help, std::string* target) {
  auto o = std::make_unique<Option>(std::move(name), std::move(shorthand), OptionKind::Text,
                                    std::move(help));
  o->text_target_ = target;
  o->default_text_ = def;
  (target ? *target : o->text_) = std::move(def);
  return Add(std::move(o));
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
