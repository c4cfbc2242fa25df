#include "platform/chunked_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <stdexcept>
#include <utility>

namespace platform {

ChunkedBuffer::~ChunkedBuffer() {
  for (Chunk& chunk : chunks_) Release(chunk);
}

void ChunkedBuffer::Release(Chunk& chunk) {
  if (chunk.data != nullptr) ::munmap(chunk.data, kChunkSize);
  chunk.data = nullptr;
}

ssize_t ChunkedBuffer::ReadFrom(int fd) {
  if (chunks_.empty() || chunks_.back().used == kChunkSize) {
    // Pages of an anonymous mapping cost memory only once they are written,
    // so a short stream pays for what it uses, not for the whole chunk.
    void* data = ::mmap(nullptr, kChunkSize, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED) {
      errno = ENOMEM;
      return -1;
    }
    try {
      chunks_.push_back(Chunk{static_cast<char*>(data), 0});
    } catch (const std::bad_alloc&) {
      ::munmap(data, kChunkSize);
      errno = ENOMEM;
      return -1;
    }
  }
  Chunk& chunk = chunks_.back();
  const ssize_t n = ::read(fd, chunk.data + chunk.used, kChunkSize - chunk.used);
  if (n > 0) {
    chunk.used += static_cast<std::size_t>(n);
    size_ += static_cast<std::size_t>(n);
  }
  return n;
}

bool ChunkedBuffer::Take(std::string* out) {
  std::string joined;
  try {
    joined.reserve(size_);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  for (Chunk& chunk : chunks_) {
    joined.append(chunk.data, chunk.used);  // within the reserved size: no allocation
    Release(chunk);
  }
  chunks_.clear();
  size_ = 0;
  *out = std::move(joined);
  return true;
}

}  // namespace platform
