/*
 * Links commands into a tree and answers questions about it. Attach sets both directions: walks up
 * through parent_ give paths, the root and inherited options, while walks down through children_
 * decide what is available. Option searches and listings hand out pointers to options, not copies,
 * and let the nearer definition win. An Invocation adds its own help option, built on demand, and
 * the argument rules check its args before an action relies on them.
 */
#include "cli/command.h"

#include <algorithm>
#include <string>

#include "platform/quote.h"

namespace cli {
namespace {

using platform::Quote;

bool Named(const std::vector<const Option*>& listing, std::string_view name) {
  return std::any_of(listing.begin(), listing.end(),
                     [&](const Option* l) { return l->name() == name; });
}

// Keeps the first option of each name, so the order of calls sets the priority.
void AddByName(std::vector<const Option*>* out, const Option& o) {
  if (!Named(*out, o.name())) out->push_back(&o);
}

// Own options, the help option, then the persistent ones of cmd and its
// ancestors, nearest first: the first that matches.
template <typename Match>
const Option* Lookup(const Command& cmd, const Option* help, Match match) {
  const auto in = [&](const OptionSet& set) -> const Option* {
    for (const Option& o : set.all()) {
      if (match(o)) return &o;
    }
    return nullptr;
  };
  if (const Option* o = in(cmd.local_options())) return o;
  // Tested after the local options, so a command's own "h" shorthand beats the help option's.
  if (help && match(*help)) return help;
  // Starts at cmd itself, so its own persistent options hide those of its ancestors.
  for (const Command* c = &cmd; c; c = c->parent()) {
    if (const Option* o = in(c->persistent_options())) return o;
  }
  return nullptr;
}

// The names of a listing differ (AddByName), so no stable sort, which would allocate.
void SortByName(std::vector<const Option*>* options) {
  std::sort(options->begin(), options->end(),
            [](const Option* a, const Option* b) { return a->name() < b->name(); });
}

}  // namespace

// Recurses to the root first: "add" under "tool" gives "tool add".
std::string Command::Path() const {
  if (!parent_) return std::string(Name());
  return parent_->Path() + " " + std::string(Name());
}

std::string Command::LongDescription() const {
  return FillTemplate(long_desc, {{"@PROGRAM@", Root().Name()}});
}

bool Command::HasAlias(std::string_view name) const {
  return std::find(aliases.begin(), aliases.end(), name) != aliases.end();
}

const Command& Command::Root() const {
  const Command* c = this;
  while (c->parent_) c = c->parent_;
  return *c;
}

std::vector<const Command*> Command::SortedChildren() const {
  std::vector<const Command*> out = children_;
  // Sorts a copy, so children_ keeps the order of attachment; siblings with equal names keep it
  // too.
  std::stable_sort(out.begin(), out.end(),
                   [](const Command* a, const Command* b) { return a->Name() < b->Name(); });
  return out;
}

// Stores plain addresses both ways, so parent and child must stay in place while the tree is used.
void Command::Attach(Command& child) {
  child.parent_ = this;
  // A command has a handful of children: one allocation, not four, at every start.
  if (children_.empty()) children_.reserve(8);
  children_.push_back(&child);
}

// Recurses through HasAvailableSubcommands: a command without an action counts only if some child
// does, and a hidden one never does, whatever lies below it.
bool Command::IsAvailable() const {
  if (hidden) return false;
  if (IsHelpCommand()) return false;
  return static_cast<bool>(action) || HasAvailableSubcommands();
}

bool Command::HasAvailableSubcommands() const {
  return std::any_of(children_.begin(), children_.end(),
                     [](const Command* c) { return c->IsAvailable(); });
}

const Option* Command::FindOption(std::string_view name, const Option* help) const {
  return Lookup(*this, help, [&](const Option& o) { return o.name() == name; });
}

const Option* Command::FindShorthand(std::string_view letter, const Option* help) const {
  // The empty check keeps an empty letter from matching an option that has no shorthand.
  return Lookup(*this, help,
                [&](const Option& o) { return !letter.empty() && o.shorthand() == letter; });
}

OptionListings Command::Listings(const Option* help) const {
  OptionListings out;
  // One allocation each: every Tab on an option name makes both.
  out.local.reserve(local_.all().size() + 1 + persistent_.all().size());
  for (const Option& o : local_.all()) AddByName(&out.local, o);
  if (help) AddByName(&out.local, *help);
  for (const Option& o : persistent_.all()) AddByName(&out.local, o);
  for (const Command* c = parent_; c; c = c->parent_) {
    for (const Option& o : c->persistent_.all()) {
      // Tested before the reserve, so a command that inherits nothing new allocates nothing here.
      if (Named(out.local, o.name())) continue;
      if (out.inherited.empty()) out.inherited.reserve(4);
      AddByName(&out.inherited, o);
    }
  }
  SortByName(&out.local);
  SortByName(&out.inherited);
  return out;
}

HelpOption::HelpOption(const Command& cmd)
    : text_("help for " +
            (cmd.Name().empty() ? std::string("this command") : std::string(cmd.Name()))),
      option_("help", "h", text_, &wanted_, "false") {}

bool Invocation::Given(const Option& option) const {
  // Compares addresses: another option of the same name does not count.
  return std::find(given.begin(), given.end(), &option) != given.end();
}

// Must run again whenever command changes, since help_option works from help_for_.
void Invocation::MakeHelpOption() {
  help_.reset();
  help_for_ = command;
}

const Option* Invocation::help_option() const {
  // Passing nullptr limits the search to declared options; if one is named "help", none is built
  // and the result is null.
  if (help_for_ && !help_ && !help_for_->FindOption("help", nullptr)) help_.emplace(*help_for_);
  return help_ ? &help_->option() : nullptr;
}

// Makes one pass and never rescans inserted values. With @PROGRAM@ as "tool", "a@b @PROGRAM@"
// becomes "a@b tool". Placeholders must begin with '@', and the first match in list order wins.
std::string FillTemplate(std::string_view text, std::initializer_list<Fill> fills) {
  std::string out;
  out.reserve(text.size() + 256);
  for (size_t at; (at = text.find('@')) != std::string_view::npos;) {
    out.append(text.substr(0, at));
    text.remove_prefix(at);
    const Fill* fill = std::find_if(fills.begin(), fills.end(),
                                    [&](const Fill& f) { return text.starts_with(f.placeholder); });
    if (fill == fills.end()) {
      // Consuming this '@' as plain text moves the search on; otherwise it would find the same one
      // forever.
      out += '@';
      text.remove_prefix(1);
    } else {
      out.append(fill->value);
      text.remove_prefix(fill->placeholder.size());
    }
  }
  return out.append(text);
}

platform::Status NoArgs(const Invocation& inv) {
  if (inv.args.empty()) return {};
  return platform::Error("unknown command " + Quote(inv.args[0]) + " for " +
                         Quote(inv.command->Path()));
}

ArgRule MinimumArgs(std::size_t n) {
  // Captures n by value because the rule outlives this call. With n = 2, one argument is refused
  // and two pass.
  return [n](const Invocation& inv) -> platform::Status {
    if (inv.args.size() >= n) return {};
    return platform::Error("requires at least " + std::to_string(n) + " arg(s), only received " +
                           std::to_string(inv.args.size()));
  };
}

}  // namespace cli
