// The session cookie search: the line matcher and the search over several
// paths agree with a plain split-into-lines-and-fields reference.
//
// Input: one selector byte (host; its upper bits are unused), one byte that
// places the split between two cookie files, then the content of both files.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "cmd/session_cookie.h"

namespace {

using fuzzcheck::Escape;

std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  for (;;) {
    const std::size_t at = s.find(sep);
    out.push_back(s.substr(0, at));
    if (at == std::string_view::npos) return out;
    s.remove_prefix(at + 1);
  }
}

// The second field of the last line with exactly eight fields, "session"
// first and the host third.
std::optional<std::string> Reference(std::string_view content, std::string_view host) {
  std::optional<std::string> token;
  for (std::string_view line : Split(content, '\n')) {
    const std::vector<std::string_view> f = Split(line, '\t');
    if (f.size() == 8 && f[0] == "session" && f[2] == host) token = std::string(f[1]);
  }
  return token;
}

std::string Show(const std::optional<std::string>& t) {
  return t ? "\"" + Escape(*t) + "\"" : "none";
}

// A file in memory under a path that open(2) takes: a regular file, no disk.
class MemFile {
 public:
  MemFile() : fd_(memfd_create("cookies", MFD_CLOEXEC)) {
    CHECK(fd_ >= 0, "memfd_create failed");
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  void Set(std::string_view content) {
    CHECK(ftruncate(fd_, 0) == 0, "ftruncate failed");
    std::size_t done = 0;
    while (done < content.size()) {
      const ssize_t n =
          pwrite(fd_, content.data() + done, content.size() - done, static_cast<off_t>(done));
      CHECK(n > 0, "pwrite failed");
      done += static_cast<std::size_t>(n);
    }
  }
  const std::string& path() const { return path_; }

 private:
  int fd_;
  std::string path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemFile first, second;
  if (size < 2) return 0;
  static constexpr std::string_view kHosts[] = {"adventofcode.com", "h", ""};
  const std::string_view host = kHosts[(data[0] & 3) % 3];
  const std::string_view content(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::size_t cut = content.size() * data[1] / 255;
  const std::string story = "host \"" + std::string(host) + "\", content " + Escape(content);

  for (std::string_view line : Split(content, '\n')) {
    const std::vector<std::string_view> f = Split(line, '\t');
    const bool match = f.size() == 8 && f[0] == "session" && f[2] == host;
    const auto token = cmd::SessionToken(line, host);
    CHECK(token.has_value() == match && (!match || *token == f[1]),
          story + ": the line " + Escape(line) + " gives " +
              Show(token ? std::optional<std::string>(*token) : std::nullopt));
  }

  // Two files around paths that are passed over: missing, a directory, a device.
  first.Set(content.substr(0, cut));
  second.Set(content.substr(cut));
  const std::vector<std::string> paths = {first.path(), "/nonexistent/elinks/cookies", "/proc/self",
                                          "/dev/null", second.path()};
  const auto later = Reference(content.substr(cut), host);
  const auto both = later ? later : Reference(content.substr(0, cut), host);
  const auto found = cmd::FindSessionCookie(paths, host);
  CHECK(found == both, story + ", cut at " + std::to_string(cut) + ": search gives " + Show(found) +
                           ", want " + Show(both));
  return 0;
}
