// Times commands interleaved: each round starts every command of the list once, in a
// fresh random order, so that a burst of load from elsewhere lands on all of them alike
// and no command always follows the same one. It is bench/run's timer for process rows,
// not part of the tool (bench/until.py runs it batch after batch).
//
// usage: spawn [--rounds N] [--warmup N] [--sync-before] LIST OUT
//
// LIST has one command a line: a name, then its arguments, all separated by tabs. Within
// a command, the argument ">" followed by a file sends the standard output of the program
// before it into that file (truncated), and "&&" starts the next program once the one
// before has succeeded, as a shell would, but without a shell's own start-up. Output not
// sent to a file goes to /dev/null, and so does every standard error; standard input is
// /dev/null. With --sync-before the file system is synced, untimed, before each command.
//
// OUT gets one line per timed command: round, name, wall nanoseconds from the first
// posix_spawn to the end of the last wait, and the largest peak RSS (KiB) of its programs.
// A program that fails stops everything with its status.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Program {
  std::vector<std::string> argv;
  std::string out;  // empty: /dev/null
};

struct Command {
  std::string name;
  std::vector<Program> chain;
};

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "spawn: %s\n", what.c_str());
  std::exit(1);
}

std::vector<Command> ReadList(const char* path) {
  std::ifstream in(path);
  if (!in) Die(std::string("cannot read ") + path);
  std::vector<Command> commands;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    // Split by hand: a trailing empty argument (`__complete ''`) must stay.
    std::vector<std::string> fields;
    for (size_t start = 0;;) {
      const size_t tab = line.find('\t', start);
      fields.push_back(line.substr(start, tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    Command command{fields[0], {Program{}}};
    for (size_t i = 1; i < fields.size(); ++i) {
      if (fields[i] == ">" && i + 1 < fields.size()) {
        command.chain.back().out = fields[++i];
      } else if (fields[i] == "&&") {
        command.chain.push_back(Program{});
      } else {
        command.chain.back().argv.push_back(fields[i]);
      }
    }
    for (const Program& program : command.chain) {
      if (program.argv.empty()) Die("a program without arguments in: " + line);
    }
    commands.push_back(std::move(command));
  }
  if (commands.empty()) Die(std::string("no command in ") + path);
  return commands;
}

long long Now() {
  timespec t;
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

// Runs one program to its end; returns its peak RSS in KiB.
long Run(const Command& command, const Program& program) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  const char* out = program.out.empty() ? "/dev/null" : program.out.c_str();
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out, O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& arg : program.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) Die(command.name + ": cannot start " + program.argv[0] + ": " + std::strerror(rc));
  int status;
  rusage usage;
  while (::wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) Die(std::string("wait4: ") + std::strerror(errno));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Die(command.name + ": " + program.argv[0] + " failed (status " + std::to_string(status) + ")");
  }
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  long rounds = 100, warmup = 0;
  bool sync_before = false;
  int i = 1;
  for (; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      rounds = std::atol(argv[++i]);
    } else if (std::strcmp(argv[i], "--warmup") == 0 && i + 1 < argc) {
      warmup = std::atol(argv[++i]);
    } else if (std::strcmp(argv[i], "--sync-before") == 0) {
      sync_before = true;
    } else {
      break;
    }
  }
  if (argc - i != 2) {
    std::fprintf(stderr, "usage: spawn [--rounds N] [--warmup N] [--sync-before] LIST OUT\n");
    return 2;
  }
  const std::vector<Command> commands = ReadList(argv[i]);
  std::FILE* out = std::fopen(argv[i + 1], "w");
  if (out == nullptr) Die(std::string("cannot write ") + argv[i + 1]);

  const size_t n = commands.size();
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::mt19937_64 random(std::random_device{}());
  for (long round = -warmup; round < rounds; ++round) {
    std::shuffle(order.begin(), order.end(), random);
    for (size_t k : order) {
      const Command& command = commands[k];
      if (sync_before) ::sync();
      long rss = 0;
      const long long start = Now();
      for (const Program& program : command.chain) {
        const long used = Run(command, program);
        if (used > rss) rss = used;
      }
      const long long took = Now() - start;
      if (round >= 0) {
        std::fprintf(out, "%ld\t%s\t%lld\t%ld\n", round, command.name.c_str(), took, rss);
      }
    }
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
