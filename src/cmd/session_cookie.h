#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_reader.h"

namespace cmd {

// SessionCookieMatcher finds the session token among the lines of an ELinks
// cookie file. A line matches when it has exactly eight tab-separated fields,
// the first is exactly "session" and the third exactly the host; its second
// field is the token. Nothing is trimmed, so a carriage return before the line
// feed stays in the eighth field and does not hurt.
//
// Lines may arrive in any number of pieces. Only the second field of a line
// that still can match is kept, so memory does not grow with the file.
class SessionCookieMatcher : public platform::LineSink {
 public:
  explicit SessionCookieMatcher(std::string_view host) : host_(host) {}

  void Piece(std::string_view piece, bool ends_line) override;

  // The second field of the last matching line so far, if any line matched.
  const std::optional<std::string>& token() const { return token_; }

 private:
  void MatchWholeLine(std::string_view line);
  void SetToken(std::string_view value);
  void FieldBytes(std::string_view bytes);
  void EndField();
  void EndLine();

  std::string host_;
  std::optional<std::string> token_;
  // State of the current line.
  std::size_t field_ = 0;       // index of the field being read
  std::size_t field_size_ = 0;  // bytes of it seen so far
  bool dead_ = false;           // the line can no longer match
  std::string value_;           // its second field
};

// The cookie files to search, in order: "cookies" in each of ELinks'
// configuration directories.
std::vector<std::string> SessionCookiePaths();

// The token from the last matching line of the files in order, if any matched.
// Files that can't be read in full, or aren't regular files, are passed over.
std::optional<std::string> FindSessionCookie(const std::vector<std::string>& paths,
                                             std::string_view host,
                                             std::size_t chunk_size = platform::kLineChunkSize);

}  // namespace cmd
