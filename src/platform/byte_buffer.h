#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string_view>

namespace platform {

// ByteBuffer collects a stream of unknown length in one anonymous mapping that
// grows in place (mremap moves pages, it does not copy them), so a stream of N
// bytes costs about N bytes of memory and is never copied to be joined.
class ByteBuffer {
 public:
  ByteBuffer() = default;
  ~ByteBuffer();
  ByteBuffer(ByteBuffer&& other) noexcept;
  ByteBuffer& operator=(ByteBuffer&& other) noexcept;
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;

  // One read(2) from fd into the free space, growing the mapping when it is
  // full: read's result, with errno set when it is negative (ENOMEM when the
  // mapping cannot grow).
  ssize_t ReadFrom(int fd);

  std::string_view view() const { return {data_, size_}; }
  std::size_t size() const { return size_; }

 private:
  bool Grow();

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace platform
