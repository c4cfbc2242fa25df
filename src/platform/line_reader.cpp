/*
 * Streams a regular file through one fixed buffer and hands the sink pieces cut at line feeds. A
 * line that crosses a buffer end arrives in several pieces, which the sink has to join.
 */
#include "platform/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/sys_error.h"
#include "platform/unique_fd.h"

namespace platform {

Status ReadLines(const std::string& path, LineSink& sink, std::size_t chunk_size) {
  if (chunk_size == 0) chunk_size = kLineChunkSize;
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; it has no
  // effect on a regular file, the only kind read.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd.valid()) return Error(SystemErrorMessage("open", path, errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return Error(SystemErrorMessage("stat", path, errno));
  if (!S_ISREG(st.st_mode)) {
    return Error(SystemErrorMessage("read", path, S_ISDIR(st.st_mode) ? EISDIR : EINVAL));
  }
  ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);

  std::unique_ptr<char[]> buf(new char[chunk_size]);
  for (;;) {
    const ssize_t n = ::read(fd.get(), buf.get(), chunk_size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error(SystemErrorMessage("read", path, errno));
    }
    if (n == 0) break;
    const char* p = buf.get();
    const char* const end = p + n;
    while (p < end) {
      const auto* nl =
          static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      if (nl == nullptr) {
        // With chunk_size 4, "abcdef\n" arrives as "abcd" with false, then "ef" with true. Each
        // view points into buf, which the next read overwrites, so a sink must copy what it keeps.
        sink.Piece(std::string_view(p, static_cast<std::size_t>(end - p)), false);
        break;
      }
      sink.Piece(std::string_view(p, static_cast<std::size_t>(nl - p)), true);
      p = nl + 1;
    }
  }
  // Closes the text after the last line feed: "a\nb" gives "a" true, "b" false, then this empty
  // piece.
  sink.Piece(std::string_view(), true);
  return {};
}

}  // namespace platform
