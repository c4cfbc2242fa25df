#include "cmd/session_cookie.h"

#include <cstring>

#include "platform/config_dirs.h"

namespace cmd {
namespace {

constexpr std::string_view kName = "session";
constexpr std::size_t kFields = 8;

// Whether bytes continue want at offset, staying within it.
bool Continues(std::string_view want, std::size_t offset, std::string_view bytes) {
  return offset + bytes.size() <= want.size() && want.compare(offset, bytes.size(), bytes) == 0;
}

}  // namespace

void SessionCookieMatcher::Piece(std::string_view piece, bool ends_line) {
  // Most lines of a cookie file are other cookies: reject them on their first bytes.
  if (!dead_ && field_ == 0 && field_size_ == 0 && piece.size() > kName.size() &&
      (piece.compare(0, kName.size(), kName) != 0 || piece[kName.size()] != '\t')) {
    dead_ = true;
  }
  while (!dead_ && !piece.empty()) {
    const auto* tab = static_cast<const char*>(std::memchr(piece.data(), '\t', piece.size()));
    const std::size_t n = tab ? static_cast<std::size_t>(tab - piece.data()) : piece.size();
    FieldBytes(piece.substr(0, n));
    if (tab == nullptr) break;
    EndField();
    piece.remove_prefix(n + 1);
  }
  if (ends_line) EndLine();
}

void SessionCookieMatcher::FieldBytes(std::string_view bytes) {
  switch (field_) {
    case 0:
      if (!Continues(kName, field_size_, bytes)) dead_ = true;
      break;
    case 1:
      value_.append(bytes);
      break;
    case 2:
      if (!Continues(host_, field_size_, bytes)) dead_ = true;
      break;
    default:
      break;
  }
  field_size_ += bytes.size();
}

void SessionCookieMatcher::EndField() {
  if ((field_ == 0 && field_size_ != kName.size()) || (field_ == 2 && field_size_ != host_.size())) {
    dead_ = true;
  }
  ++field_;
  field_size_ = 0;
  if (field_ >= kFields) dead_ = true;  // a ninth field begins
}

void SessionCookieMatcher::EndLine() {
  // The eighth field is not examined, so reaching it alive is a match.
  if (!dead_ && field_ == kFields - 1) token_ = value_;
  field_ = 0;
  field_size_ = 0;
  dead_ = false;
  value_.clear();
}

std::vector<std::string> SessionCookiePaths() {
  std::vector<std::string> paths = platform::ConfigDirs("elinks");
  for (auto& p : paths) p += "/cookies";
  return paths;
}

std::optional<std::string> FindSessionCookie(const std::vector<std::string>& paths,
                                             std::string_view host, std::size_t chunk_size) {
  std::optional<std::string> token;
  for (const auto& path : paths) {
    SessionCookieMatcher matcher(host);
    // A file that fails part way counts as unreadable: none of its lines count.
    if (platform::ReadLines(path, matcher, chunk_size) && matcher.token()) {
      token = matcher.token();
    }
  }
  return token;
}

}  // namespace cmd
