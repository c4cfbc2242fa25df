#include "cli/command.h"

#include <algorithm>
#include <string>

#include "platform/quote.h"

namespace cli {
namespace {

using platform::Quote;

void SortByName(std::vector<Option*>& options) {
  std::stable_sort(options.begin(), options.end(),
                   [](const Option* a, const Option* b) { return a->name() < b->name(); });
}

bool Contains(const std::vector<Option*>& options, std::string_view name) {
  return std::any_of(options.begin(), options.end(),
                     [&](const Option* o) { return o->name() == name; });
}

}  // namespace

std::string Command::Name() const {
  auto blank = use.find(' ');
  return blank == std::string::npos ? use : use.substr(0, blank);
}

std::string Command::Path() const {
  if (!parent_) return Name();
  return parent_->Path() + " " + Name();
}

bool Command::HasAlias(std::string_view name) const {
  return std::find(aliases.begin(), aliases.end(), name) != aliases.end();
}

Command& Command::Root() {
  Command* c = this;
  while (c->parent_) c = c->parent_;
  return *c;
}

std::vector<Command*> Command::SortedChildren() const {
  std::vector<Command*> out = children_;
  std::stable_sort(out.begin(), out.end(),
                   [](const Command* a, const Command* b) { return a->Name() < b->Name(); });
  return out;
}

void Command::Attach(Command& child) {
  if (std::find(children_.begin(), children_.end(), &child) != children_.end()) return;
  child.parent_ = this;
  children_.push_back(&child);
  RecomputeNameWidth();
}

void Command::Detach(Command& child) {
  auto it = std::find(children_.begin(), children_.end(), &child);
  if (it == children_.end()) return;
  children_.erase(it);
  child.parent_ = nullptr;
  RecomputeNameWidth();
}

Command& Command::Adopt(std::unique_ptr<Command> child) {
  owned_.push_back(std::move(child));
  return *owned_.back();
}

Command* Command::Adopted(std::string_view name) const {
  for (const auto& c : owned_) {
    if (c->Name() == name) return c.get();
  }
  return nullptr;
}

void Command::RecomputeNameWidth() {
  name_width_ = kMinNameWidth;
  for (const Command* c : children_) name_width_ = std::max(name_width_, c->Name().size());
}

bool Command::IsAvailable() const {
  if (hidden) return false;
  if (parent_ && parent_->help_command == this) return false;
  return static_cast<bool>(action) || HasAvailableSubcommands();
}

bool Command::HasAvailableSubcommands() const {
  return std::any_of(children_.begin(), children_.end(),
                     [](const Command* c) { return c->IsAvailable(); });
}

Option* Command::FindOption(std::string_view name) const {
  if (Option* o = local_.Find(name)) return o;
  for (const Command* c = this; c; c = c->parent_) {
    if (Option* o = c->persistent_.Find(name)) return o;
  }
  return nullptr;
}

Option* Command::FindShorthand(std::string_view letter) const {
  if (Option* o = local_.FindShorthand(letter)) return o;
  for (const Command* c = this; c; c = c->parent_) {
    if (Option* o = c->persistent_.FindShorthand(letter)) return o;
  }
  return nullptr;
}

std::vector<Option*> Command::LocalListing() const {
  std::vector<Option*> out;
  for (Option* o : local_.All()) {
    if (!Contains(out, o->name())) out.push_back(o);
  }
  for (Option* o : persistent_.All()) {
    if (!Contains(out, o->name())) out.push_back(o);
  }
  SortByName(out);
  return out;
}

std::vector<Option*> Command::InheritedListing() const {
  const std::vector<Option*> local = LocalListing();
  std::vector<Option*> out;
  for (const Command* c = parent_; c; c = c->parent_) {
    for (Option* o : c->persistent_.All()) {
      if (!Contains(local, o->name()) && !Contains(out, o->name())) out.push_back(o);
    }
  }
  SortByName(out);
  return out;
}

bool Command::HasOptions() const {
  return !LocalListing().empty() || !InheritedListing().empty();
}

platform::Status NoArgs(const Command& cmd, const Args& args) {
  if (args.empty()) return {};
  return platform::Error("unknown command " + Quote(args[0]) + " for " + Quote(cmd.Path()));
}

ArgRule MinimumArgs(std::size_t n) {
  return [n](const Command&, const Args& args) -> platform::Status {
    if (args.size() >= n) return {};
    return platform::Error("requires at least " + std::to_string(n) + " arg(s), only received " +
                           std::to_string(args.size()));
  };
}

}  // namespace cli
