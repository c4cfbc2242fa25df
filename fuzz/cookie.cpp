// The session cookie search: the piecewise line matcher, the chunked line
// reader and the search over several paths each agree with a plain
// split-into-lines-and-fields reference, however the bytes are cut.
//
// Input: one selector byte (host, chunk size), one byte that places the split
// between two cookie files, then the content of both files.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "cmd/session_cookie.h"
#include "platform/line_reader.h"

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

std::string Show(const std::optional<std::string>& t) { return t ? "\"" + Escape(*t) + "\"" : "none"; }

// Collects the lines that a reader hands over, checking the piece contract.
class Collector : public platform::LineSink {
 public:
  void Piece(std::string_view piece, bool ends_line) override {
    CHECK(piece.find('\n') == std::string_view::npos, "a piece holds a line feed: " + Escape(piece));
    current_ += piece;
    if (ends_line) {
      lines_.push_back(current_);
      current_.clear();
    }
  }
  // The lines joined again; a piece after the last line end would be lost.
  std::string Joined() const {
    CHECK(current_.empty(), "the last line never ended: " + Escape(current_));
    std::string out;
    for (std::size_t i = 0; i < lines_.size(); ++i) out += (i ? "\n" : "") + lines_[i];
    return out;
  }

 private:
  std::vector<std::string> lines_;
  std::string current_;
};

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
      const ssize_t n = pwrite(fd_, content.data() + done, content.size() - done,
                               static_cast<off_t>(done));
      CHECK(n > 0, "pwrite failed");
      done += static_cast<std::size_t>(n);
    }
  }
  const std::string& path() const { return path_; }

 private:
  int fd_;
  std::string path_;
};

// Feeds content to the matcher line by line, each line cut into pieces of
// the lengths that seed gives (empty ones too).
std::optional<std::string> MatchInPieces(std::string_view content, std::string_view host, uint8_t seed) {
  cmd::SessionCookieMatcher m(host);
  const std::vector<std::string_view> lines = Split(content, '\n');
  uint32_t state = seed * 2654435761u + 1;
  for (std::string_view line : lines) {
    while (!line.empty()) {
      state = state * 1103515245u + 12345u;
      const std::size_t n = std::min<std::size_t>(line.size(), (state >> 16) % 12);
      m.Piece(line.substr(0, n), false);
      line.remove_prefix(n);
    }
    m.Piece({}, true);
  }
  return m.token();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemFile first, second;
  if (size < 2) return 0;
  static constexpr std::string_view kHosts[] = {"adventofcode.com", "h", ""};
  const std::string_view host = kHosts[(data[0] & 3) % 3];
  const std::size_t chunk = 1 + (data[0] >> 2);
  const std::string_view content(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::size_t cut = content.size() * data[1] / 255;
  const std::string story = "host \"" + std::string(host) + "\", chunk " + std::to_string(chunk) +
                            ", content " + Escape(content);

  const std::optional<std::string> want = Reference(content, host);
  {
    cmd::SessionCookieMatcher whole(host);
    for (std::string_view line : Split(content, '\n')) whole.Piece(line, true);
    CHECK(whole.token() == want, story + ": whole lines give " + Show(whole.token()) + ", want " + Show(want));
  }
  const auto pieces = MatchInPieces(content, host, data[1]);
  CHECK(pieces == want, story + ": pieces give " + Show(pieces) + ", want " + Show(want));

  first.Set(content);
  Collector lines;
  CHECK(platform::ReadLines(first.path(), lines, chunk).ok(), story + ": ReadLines refused a regular file");
  CHECK(lines.Joined() == content, story + ": ReadLines gave " + Escape(lines.Joined()));

  // Two files around paths that are passed over: missing, a directory, a device.
  first.Set(content.substr(0, cut));
  second.Set(content.substr(cut));
  const std::vector<std::string> paths = {first.path(), "/nonexistent/elinks/cookies", "/proc/self",
                                          "/dev/null", second.path()};
  const auto later = Reference(content.substr(cut), host);
  const auto both = later ? later : Reference(content.substr(0, cut), host);
  const auto found = cmd::FindSessionCookie(paths, host, chunk);
  CHECK(found == both, story + ", cut at " + std::to_string(cut) + ": search gives " + Show(found) +
                           ", want " + Show(both));
  return 0;
}
