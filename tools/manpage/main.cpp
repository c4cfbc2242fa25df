// Writes the manual page of yulegrab from its command records, so that the
// page and --help cannot disagree. Run at build time:
//   yulegrab_manpage --version 0.1.0 --date 2024-12-01 [--output yulegrab.1]
// or, for the test that ties DIAGNOSTICS to the code, lists its messages:
//   yulegrab_manpage --messages
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "cmd/root.h"
#include "manpage/diagnostics.h"
#include "manpage/page.h"

namespace {

int Usage() {
  std::fputs(
      "usage: yulegrab_manpage --version V --date YYYY-MM-DD [--output FILE]\n"
      "       yulegrab_manpage --messages\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--messages") == 0) {
    for (const std::string& message : manpage::DiagnosticMessages()) std::puts(message.c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  manpage::PageInfo info;
  const char* output = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (i + 1 >= argc) return Usage();
    if (std::strcmp(argv[i], "--version") == 0) {
      info.version = argv[++i];
    } else if (std::strcmp(argv[i], "--date") == 0) {
      info.date = argv[++i];
    } else if (std::strcmp(argv[i], "--output") == 0) {
      output = argv[++i];
    } else {
      return Usage();
    }
  }

  // The same start-up steps and built-in commands as a run of the program.
  cmd::BuildCommandTree(/*completion_request=*/false);
  const std::string page = manpage::ManPage(cmd::rootCmd, info);

  std::FILE* out = output ? std::fopen(output, "w") : stdout;
  if (out == nullptr) {
    std::fprintf(stderr, "yulegrab_manpage: open %s: %s\n", output, std::strerror(errno));
    return 1;
  }
  const bool written = std::fwrite(page.data(), 1, page.size(), out) == page.size();
  const bool closed = output ? std::fclose(out) == 0 : std::fflush(out) == 0;
  if (!written || !closed) {
    std::fprintf(stderr, "yulegrab_manpage: write %s: %s\n", output ? output : "standard output",
                 std::strerror(errno));
    return 1;
  }
  return 0;
}
