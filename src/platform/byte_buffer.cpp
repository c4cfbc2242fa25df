/*
 * Reads a descriptor straight into one private mapping that starts at 1 MiB and doubles whenever
 * it is full. A new or moved-from buffer holds no mapping, and its next ReadFrom creates one
 * through Grow. Growing may move the mapping, so a view taken earlier must not be used after
 * another ReadFrom.
 */
#include "platform/byte_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {
namespace {

// Pages of an anonymous mapping cost memory only once written, so a short
// stream pays for what it uses, not for the whole first mapping.
constexpr std::size_t kFirstCapacity = std::size_t{1} << 20;

}  // namespace

ByteBuffer::~ByteBuffer() {
  if (data_ != nullptr) ::munmap(data_, capacity_);
}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  if (this != &other) {
    if (data_ != nullptr) ::munmap(data_, capacity_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

bool ByteBuffer::Grow() {
  if (data_ == nullptr) {
    void* p = ::mmap(nullptr, kFirstCapacity, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return false;
    data_ = static_cast<char*>(p);
    capacity_ = kFirstCapacity;
    return true;
  }
  // Past half of size_t's range the doubling would wrap. Each failing return leaves data_ and
  // capacity_ as they were, so the bytes already read stay readable.
  if (capacity_ > (~std::size_t{0}) / 2) return false;
  void* p = ::mremap(data_, capacity_, capacity_ * 2, MREMAP_MAYMOVE);
  if (p == MAP_FAILED) return false;
  data_ = static_cast<char*>(p);
  capacity_ *= 2;
  return true;
}

ssize_t ByteBuffer::ReadFrom(int fd) {
  // A full buffer must grow first: a read of length zero returns 0, which looks like end of
  // stream.
  if (size_ == capacity_ && !Grow()) {
    errno = ENOMEM;
    return -1;
  }
  const ssize_t n = ::read(fd, data_ + size_, capacity_ - size_);
  if (n > 0) size_ += static_cast<std::size_t>(n);
  return n;
}

}  // namespace platform
