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
  const bool line_start = !dead_ && field_ == 0 && field_size_ == 0;
  // Most lines of a cookie file are other cookies: reject them on their first bytes.
  if (line_start && piece.size() > kName.size() &&
      (piece.compare(0, kName.size(), kName) != 0 || piece[kName.size()] != '\t')) {
    dead_ = true;
  }
  // A whole line in one piece, the usual case, is matched without copying it.
  if (line_start && !dead_ && ends_line) {
    MatchWholeLine(piece);
    return;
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

void SessionCookieMatcher::MatchWholeLine(std::string_view line) {
  if (line.size() <= kName.size()) return;
  std::string_view fields[3];
  for (auto& field : fields) {
    const auto* tab = static_cast<const char*>(std::memchr(line.data(), '\t', line.size()));
    if (tab == nullptr) return;  // fewer than eight fields
    field = line.substr(0, static_cast<std::size_t>(tab - line.data()));
    line.remove_prefix(field.size() + 1);
  }
  if (fields[0] != kName || fields[2] != host_) return;
  // Fields four to eight: exactly four more tabs.
  for (int tabs = 0; tabs <= 4; ++tabs) {
    const auto* tab = static_cast<const char*>(std::memchr(line.data(), '\t', line.size()));
    if (tab == nullptr) {
      if (tabs == 4) SetToken(fields[1]);
      return;
    }
    line.remove_prefix(static_cast<std::size_t>(tab - line.data()) + 1);
  }
}

void SessionCookieMatcher::SetToken(std::string_view value) {
  // Reuses the buffer: a file may hold millions of matching lines.
  if (token_) {
    token_->assign(value);
  } else {
    token_.emplace(value);
  }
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
  if ((field_ == 0 && field_size_ != kName.size()) ||
      (field_ == 2 && field_size_ != host_.size())) {
    dead_ = true;
  }
  ++field_;
  field_size_ = 0;
  if (field_ >= kFields) dead_ = true;  // a ninth field begins
}

void SessionCookieMatcher::EndLine() {
  // The eighth field is not examined, so reaching it alive is a match.
  if (!dead_ && field_ == kFields - 1) SetToken(value_);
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
    // Files are skipped silently; one that fails part way counts as unreadable:
    // none of its lines count.
    if (platform::ReadLines(path, matcher, chunk_size).ok() && matcher.token()) {
      token = matcher.token();
    }
  }
  return token;
}

}  // namespace cmd
