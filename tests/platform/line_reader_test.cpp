/*
 * Checks that ReadLines hands a file to a LineSink as the same lines whatever the chunk size.
 * Collector joins the pieces back into lines and checks each piece on the way, and SplitLines
 * works out the expected lines from the whole text. The remaining tests cover paths that must be
 * refused, links to regular files, and a read that fails after a successful open.
 */
#include "platform/line_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/status_text.h"
#include "support/temp_dir.h"

namespace {

using testsupport::TempDir;
using testsupport::WriteFile;

// Collects lines and checks the piece contract as it goes.
class Collector : public platform::LineSink {
 public:
  // The chunk size is also the upper limit for the length of one piece.
  explicit Collector(std::size_t chunk_size) : chunk_size_(chunk_size) {}
  // Pieces gather in current_ until one arrives with ends_line set. That piece may be empty and
  // still ends a line, which is how empty lines come through.
  void Piece(std::string_view piece, bool ends_line) override {
    EXPECT_EQ(piece.find('\n'), std::string_view::npos);
    EXPECT_LE(piece.size(), chunk_size_);
    current_ += piece;
    if (ends_line) {
      lines.push_back(current_);
      current_.clear();
    }
  }
  std::vector<std::string> lines;

 private:
  std::size_t chunk_size_;
  std::string current_;
};

// A final newline starts one more, empty line: "one\n" gives "one" and "", and an empty text gives
// a single empty line. Carriage returns stay in the line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t nl = text.find('\n', start);
    out.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) return out;
    start = nl + 1;
  }
}

TEST(ReadLines, SameLinesForEveryChunkSize) {
  TempDir dir;
  const std::string contents[] = {
      "",
      "\n",
      "\n\n",
      "one",
      "one\n",
      "one\ntwo",
      "a\r\nbb\r\n\r\nccc\tx\n",
      "long line without a feed " + std::string(100, 'x') + "\nshort\n\nend",
  };
  for (const auto& content : contents) {
    const std::string path = dir / "f";
    WriteFile(path, content);
    const auto want = SplitLines(content);
    // Going from 1 to two past the length puts a chunk border at each position in the text, and
    // also covers chunks larger than the file.
    for (std::size_t chunk = 1; chunk <= content.size() + 2; ++chunk) {
      Collector sink(chunk);
      ASSERT_EQ(testsupport::StatusText(platform::ReadLines(path, sink, chunk)), "ok");
      EXPECT_EQ(sink.lines, want) << "chunk " << chunk << " of \"" << content << "\"";
    }
    Collector sink(platform::kLineChunkSize);
    ASSERT_EQ(testsupport::StatusText(platform::ReadLines(path, sink)), "ok");
    EXPECT_EQ(sink.lines, want);
  }
}

TEST(ReadLines, PassesOverWhatIsNotARegularFile) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", (dir / "zero").c_str()), 0);
  ASSERT_EQ(symlink("fifo", (dir / "fifo-link").c_str()), 0);
  ASSERT_EQ(symlink("missing", (dir / "dangling").c_str()), 0);
  testsupport::MakeDirs(dir / "subdir");
  WriteFile(dir / "file", "x\n");
  const std::string paths[] = {
      dir / "fifo",     dir / "zero",   dir / "fifo-link",
      dir / "dangling", dir / "subdir", dir / "missing",
      dir / "file/x",   "/dev/null",    "",
  };
  // The time limit covers all nine paths together, so a path that is refused only after a long
  // wait fails too.
  const auto start = std::chrono::steady_clock::now();
  for (const auto& path : paths) {
    Collector sink(platform::kLineChunkSize);
    EXPECT_TRUE(platform::ReadLines(path, sink).failed()) << path;
    // Refused paths must not deliver even one empty line, unlike an empty regular file, which
    // gives one.
    EXPECT_TRUE(sink.lines.empty()) << path;
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(ReadLines, FollowsLinksToRegularFiles) {
  TempDir dir;
  WriteFile(dir / "file", "a\nb");
  ASSERT_EQ(symlink("file", (dir / "link").c_str()), 0);
  Collector sink(platform::kLineChunkSize);
  ASSERT_EQ(testsupport::StatusText(platform::ReadLines(dir / "link", sink)), "ok");
  // The last line counts although no newline follows it.
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"a", "b"}));
}

TEST(ReadLines, ReadFailureIsReported) {
  // /proc/self/mem is a regular file whose first page can't be read (EIO).
  struct stat st {};
  if (stat("/proc/self/mem", &st) != 0 || !S_ISREG(st.st_mode)) GTEST_SKIP() << "no /proc";
  Collector sink(platform::kLineChunkSize);
  EXPECT_EQ(testsupport::StatusText(platform::ReadLines("/proc/self/mem", sink)),
            "read /proc/self/mem: input/output error");
}

}  // namespace
