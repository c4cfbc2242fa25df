// Lexical path cleaning: the result is in clean form, cleaning it again
// changes nothing, it names the same place as the input under a model that
// walks the components, and joining is cleaning of the joined text.
//
// Input: a path; a first "\0" splits it into a directory and a name for JoinPath.
#include "platform/clean_path.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"

namespace {

using fuzzcheck::Escape;

std::vector<std::string_view> Components(std::string_view path) {
  std::vector<std::string_view> out;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    out.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return out;
}

// Where the path leads, as a count of ".." that climb above the start of a
// relative path and the names below that; the root cannot be climbed above.
struct Place {
  bool rooted = false;
  std::size_t ups = 0;
  std::vector<std::string_view> names;
  bool operator==(const Place&) const = default;
};

Place Walk(std::string_view path) {
  Place p;
  p.rooted = !path.empty() && path[0] == '/';
  for (std::string_view c : Components(path)) {
    if (c.empty() || c == ".") continue;
    if (c != "..") {
      p.names.push_back(c);
    } else if (!p.names.empty()) {
      p.names.pop_back();
    } else if (!p.rooted) {
      ++p.ups;
    }
  }
  return p;
}

void CheckCleanForm(std::string_view in, const std::string& out) {
  const std::string story = "CleanPath(" + Escape(in) + ") = " + Escape(out);
  CHECK(!out.empty(), story);
  CHECK((out[0] == '/') == (!in.empty() && in[0] == '/'), story + ": rootedness changed");
  if (out == "/" || out == ".") return;
  CHECK(out.back() != '/', story + ": trailing slash");
  bool names_begun = false;
  const std::string_view body =
      out[0] == '/' ? std::string_view(out).substr(1) : std::string_view(out);
  for (std::string_view c : Components(body)) {
    CHECK(!c.empty(), story + ": empty component");
    CHECK(c != ".", story + ": \".\" component");
    if (c == "..") {
      CHECK(out[0] != '/' && !names_begun, story + ": \"..\" that could have gone");
    } else {
      names_begun = true;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const std::string out = platform::CleanPath(in);
  CheckCleanForm(in, out);
  const std::string story = "CleanPath(" + Escape(in) + ") = " + Escape(out);
  CHECK(platform::CleanPath(out) == out, story + ": not idempotent");
  CHECK(Walk(out) == Walk(in), story + ": leads elsewhere");
  if (!in.empty()) {
    CHECK(platform::CleanPath(std::string(in) + "/") == out, story + ": a trailing slash matters");
  }
  if (!in.empty() && in[0] != '/') {
    CHECK(platform::CleanPath("./" + std::string(in)) == out, story + ": a leading ./ matters");
    CHECK(platform::CleanPath("/" + std::string(in)) == platform::CleanPath("/" + out),
          story + ": rooting before and after cleaning differ");
  }

  const std::size_t nul = in.find('\0');
  if (nul != std::string_view::npos) {
    const std::string_view dir = in.substr(0, nul), name = in.substr(nul + 1);
    const std::string joined = platform::JoinPath(dir, name);
    const std::string want = dir.empty()
                                 ? platform::CleanPath(name)
                                 : platform::CleanPath(std::string(dir) + "/" + std::string(name));
    CHECK(joined == want,
          "JoinPath(" + Escape(dir) + ", " + Escape(name) + ") = " + Escape(joined));
  }
  return 0;
}
