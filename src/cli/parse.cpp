#include "cli/parse.h"

#include <string>

#include "platform/quote.h"
#include "platform/text.h"

namespace cli {
namespace {

using platform::Error;
using platform::Quote;
using platform::Status;

// "-d, --day" or "--session", as option errors name an option.
std::string DisplayNames(const Option& option) {
  std::string out;
  if (!option.shorthand().empty()) ((out += '-') += option.shorthand()) += ", ";
  return (out += "--") += option.name();
}

Status SetValue(Invocation& inv, const Option& option, std::string_view value) {
  if (auto reason = option.Set(value); reason.failed()) {
    return Error("invalid argument " + Quote(value) + " for " + Quote(DisplayNames(option)) +
                 " flag: " + reason.error().message());
  }
  // Recorded only once the value is stored; an option given twice appears twice, and its last
  // value stands.
  inv.given.push_back(&option);
  return {};
}

// "--name", "--name=value" or "--name value"; i points at the argument and is
// advanced past a consumed value.
Status ParseLong(Invocation& inv, const Args& args, size_t* i) {
  const std::string& arg = args[*i];
  std::string_view name = std::string_view(arg).substr(2);
  // name[0] exists because ParseOptions handles a bare "--" itself.
  if (name[0] == '-' || name[0] == '=') return Error("bad flag syntax: " + arg);
  const auto eq = name.find('=');
  const std::string_view key = name.substr(0, eq);
  const Option* option = inv.command->FindOption(key, inv.help_option());
  if (!option) return Error("unknown flag: --" + std::string(key));
  if (eq != std::string_view::npos) return SetValue(inv, *option, name.substr(eq + 1));
  // A Bool never takes the next word: in "--name false" the second word stays positional.
  if (option->kind() == OptionKind::Bool) return SetValue(inv, *option, "true");
  if (*i + 1 >= args.size()) return Error("flag needs an argument: " + arg);
  // The next word is taken whatever it looks like, so "--day -5" passes "-5".
  return SetValue(inv, *option, args[++*i]);
}

// A run of shorthand letters: "-fd5", "-d=5", "-d 5".
Status ParseShort(Invocation& inv, const Args& args, size_t* i) {
  const std::string& arg = args[*i];
  for (size_t pos = 1; pos < arg.size();) {
    const std::string_view rest = std::string_view(arg).substr(pos);
    // A UTF-8 character, or a byte that is not valid UTF-8 on its own.
    const std::string_view letter = rest.substr(0, platform::DecodeRune(rest).width);
    pos += letter.size();
    const Option* option = inv.command->FindShorthand(letter, inv.help_option());
    if (!option) {
      return Error("unknown shorthand flag: " + Quote(letter, '\'') + " in -" + std::string(rest));
    }
    const size_t after = letter.size();  // where the characters after the letter start
    if (rest.size() > after + 1 && rest[after] == '=')
      return SetValue(inv, *option, rest.substr(after + 1));
    if (option->kind() == OptionKind::Bool) {
      if (auto err = SetValue(inv, *option, "true"); err.failed()) return err;
      continue;
    }
    if (rest.size() > after) return SetValue(inv, *option, rest.substr(after));
    if (*i + 1 >= args.size()) {
      return Error("flag needs an argument: " + Quote(letter, '\'') + " in -" + std::string(rest));
    }
    return SetValue(inv, *option, args[++*i]);
  }
  return {};
}

}  // namespace

Status ParseOptions(Invocation* inv) {
  // The words move to a local list so that inv->args can be refilled with the positional ones
  // while they are read; after a failure it holds only those met so far.
  const Args args = std::move(inv->args);
  inv->args.clear();
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.size() < 2 || arg[0] != '-') {
      inv->args.push_back(arg);
      continue;
    }
    if (arg == "--") {
      inv->after_terminator = true;
      inv->args.insert(inv->args.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                       args.end());
      return {};
    }
    Status err = arg[1] == '-' ? ParseLong(*inv, args, &i) : ParseShort(*inv, args, &i);
    if (err.failed()) return err;
  }
  return {};
}

}  // namespace cli
