#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// ChunkedBuffer collects a stream of unknown length without the copy that a
// growing string makes each time it doubles: bytes land in fixed-size chunks
// mapped straight from the system, and Take joins them into one string,
// returning each chunk to the system as soon as it is copied. A stream of N
// bytes so peaks at about N plus one chunk.
class ChunkedBuffer {
 public:
  ChunkedBuffer() = default;
  ~ChunkedBuffer();
  ChunkedBuffer(const ChunkedBuffer&) = delete;
  ChunkedBuffer& operator=(const ChunkedBuffer&) = delete;

  // One read(2) from fd into the free space: its result, with errno set when
  // it is negative. A failed allocation reads as -1 with errno ENOMEM.
  ssize_t ReadFrom(int fd);

  std::size_t size() const { return size_; }
  // Moves all bytes read so far into *out and leaves the buffer empty; false
  // (buffer unchanged) when memory for the joined string cannot be had.
  bool Take(std::string* out);

 private:
  struct Chunk {
    char* data;
    std::size_t used;
  };
  static constexpr std::size_t kChunkSize = std::size_t{4} << 20;

  void Release(Chunk& chunk);

  std::vector<Chunk> chunks_;
  std::size_t size_ = 0;
};

}  // namespace platform
