#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace platform {

// LineSink receives a file's lines in pieces, so that a line need not fit in
// memory. Each line arrives as zero or more pieces with ends_line false, then
// one with ends_line true. Pieces never hold the line feed; everything else,
// a carriage return included, is passed on as it is.
class LineSink {
 public:
  virtual ~LineSink() = default;
  virtual void Piece(std::string_view piece, bool ends_line) = 0;
};

inline constexpr std::size_t kLineChunkSize = 64 * 1024;

// Feeds every line of the file at path to sink, splitting at each "\n"; the
// text after the last line feed is a line too (so "" and "a\n" end with an
// empty line). The file is read chunk_size bytes at a time, so memory does not
// grow with its size.
//
// Fails when path cannot be opened ("open <path>: ..."), is not a regular file
// once links are followed, a directory, a FIFO or a device ("read <path>: ..."),
// or a read fails; in the last case the sink may already have seen part of
// the file. Opening never blocks, even on a FIFO without a writer.
Status ReadLines(const std::string& path, LineSink& sink, std::size_t chunk_size = kLineChunkSize);

}  // namespace platform
