/*
 * Checks path cleaning and joining against fixed tables. Each row's text goes through CleanPath,
 * or through JoinPath with "elinks" as the second part, and the result must equal the wanted text
 * exactly. A failing row prints the call that produced it, and the loop goes on to the next.
 */
#include "platform/clean_path.h"

#include <gtest/gtest.h>

namespace {

struct CleanCase {
  const char* in;
  const char* want;
};

TEST(CleanPath, Table) {
  // In "a/../../b" the first ".." cancels "a" and the second has nothing left to cancel, so it
  // stays: "../b". After a leading slash it is dropped instead, so "/a/../../b" gives "/b".
  const CleanCase cases[] = {
      {"", "."},
      {".", "."},
      {"/", "/"},
      {"//", "/"},
      {"a", "a"},
      {"a/", "a"},
      {"a//b", "a/b"},
      {"///a///b///", "/a/b"},
      {"./a/./b/.", "a/b"},
      {"a/b/..", "a"},
      {"a/../b", "b"},
      {"a/..", "."},
      {"a/b/../../c", "c"},
      {"..", ".."},
      {"../a", "../a"},
      {"../../a/..", "../.."},
      {"a/../../b", "../b"},
      {"/..", "/"},
      {"/../a", "/a"},
      {"/a/../../b", "/b"},
      {"~/.config/elinks", "~/.config/elinks"},
      {"/home/u/./.config//elinks/", "/home/u/.config/elinks"},
      {"...", "..."},
      {"a/.../..", "a"},
      {"..a/..", "."},
      {"a\\b/..", "."},  // only "/" separates
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::CleanPath(c.in), c.want) << "CleanPath(\"" << c.in << "\")";
  }
}

TEST(JoinPath, Table) {
  // The joined path comes out clean as a whole: "x/../.." gives "../elinks", and an empty first
  // part adds no slash.
  const CleanCase cases[] = {
      {"", "elinks"},
      {".", "elinks"},
      {"/", "/elinks"},
      {"/etc/xdg", "/etc/xdg/elinks"},
      {"/etc/xdg/", "/etc/xdg/elinks"},
      {"rel", "rel/elinks"},
      {"..", "../elinks"},
      {"/..", "/elinks"},
      {"a/b/../..", "elinks"},
      {"x/../..", "../elinks"},
      {"~", "~/elinks"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::JoinPath(c.in, "elinks"), c.want) << "JoinPath(\"" << c.in << "\")";
  }
}

}  // namespace
