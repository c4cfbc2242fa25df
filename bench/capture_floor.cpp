// The least work a capture can do under the tool's rules: run a program, hold
// its whole standard output in memory, then write it to a file. It is a
// yardstick for the capture rows of bench/run, not part of the tool.
//
// usage: capture_floor [--sync] OUT PROGRAM [ARGS...]
//
// The output grows in one mapping that mremap moves without copying, so the
// bytes are copied exactly twice: from the pipe into memory, and from memory
// into the file. With --sync the file is written crash-safely the way the
// tool does it (temporary file, fsync, rename, fsync of the directory);
// without it, it is written in place like a shell redirection. The pipe keeps
// the system's size, as the tool's does.
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

namespace {

[[noreturn]] void Die(const char* what) {
  std::fprintf(stderr, "capture_floor: %s: %s\n", what, std::strerror(errno));
  std::exit(1);
}

void WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      Die("write");
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool sync = false;
  int i = 1;
  for (; i < argc; ++i) {
    if (std::strcmp(argv[i], "--sync") == 0) {
      sync = true;
    } else {
      break;
    }
  }
  if (argc - i < 2) {
    std::fprintf(stderr, "usage: capture_floor [--sync] OUT PROGRAM [ARGS...]\n");
    return 2;
  }
  const std::string out = argv[i];
  char** child_argv = argv + i + 1;

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) Die("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  pid_t pid;
  if (int rc = ::posix_spawnp(&pid, child_argv[0], &actions, nullptr, child_argv, environ)) {
    errno = rc;
    Die("spawn");
  }
  ::close(fds[1]);

  size_t capacity = size_t{4} << 20;
  size_t size = 0;
  auto* data = static_cast<char*>(
      ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  if (data == MAP_FAILED) Die("mmap");
  for (;;) {
    if (size == capacity) {
      void* grown = ::mremap(data, capacity, capacity * 2, MREMAP_MAYMOVE);
      if (grown == MAP_FAILED) Die("mremap");
      data = static_cast<char*>(grown);
      capacity *= 2;
    }
    const ssize_t n = ::read(fds[0], data + size, capacity - size);
    if (n < 0) {
      if (errno == EINTR) continue;
      Die("read");
    }
    if (n == 0) break;
    size += static_cast<size_t>(n);
  }
  int status;
  if (::waitpid(pid, &status, 0) < 0) Die("waitpid");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "capture_floor: the program failed\n");
    return 1;
  }

  if (!sync) {
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Die("open");
    WriteAll(fd, data, size);
    if (::close(fd) != 0) Die("close");
    return 0;
  }
  const std::string tmp = out + ".floor-tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Die("open");
  WriteAll(fd, data, size);
  if (::fsync(fd) != 0) Die("fsync");
  if (::close(fd) != 0) Die("close");
  if (::rename(tmp.c_str(), out.c_str()) != 0) Die("rename");
  const std::string dir = out.find('/') == std::string::npos ? "." : out.substr(0, out.rfind('/') + 1);
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return 0;
}
