// The page's path operations: folders as the platform gives them, and lexical path work.
#include "lib/path_service.hpp"

#include <gtest/gtest.h>

namespace lumora {
namespace {

// Feeds path_op a table of operation names, JSON arguments and expected values, with the
// platform's folders passed in as a PathDirs. The paths need not exist, since the answers are
// worked out from the text and those folders; the second test covers the refusals and their exact
// texts.
TEST(PathService, LexicalOperations) {
  PathDirs dirs{.home = "/home/u", .cwd = "/work/here"};
  struct Case {
    const char* op;
    Json args;
    Json want;
  };
  // In the first row the parts join to "/videos/2026/../clips/a.mp4", and ".." then cancels
  // "2026". A relative resolve starts from cwd, and extname leaves out the dot and gives nothing
  // for a name that only begins with one.
  const Case cases[] = {
      {"join", {{"paths", {"/videos", "2026/", "../clips", "a.mp4"}}}, "/videos/clips/a.mp4"},
      {"join", {{"paths", {"a", "/b"}}}, "a/b"},  // join keeps every part
      {"join", {{"paths", Json::array()}}, "."},
      {"resolve", {{"paths", {"clips", "./a.mp4"}}}, "/work/here/clips/a.mp4"},
      {"resolve", {{"paths", {"clips", "/abs", "b"}}}, "/abs/b"},  // an absolute part starts over
      {"normalize", {{"path", "/a//b/./c/../d/"}}, "/a/b/d"},
      {"normalize", {{"path", ""}}, "."},
      {"dirname", {{"path", "/videos/clips/a.mp4"}}, "/videos/clips"},
      {"dirname", {{"path", "a.mp4"}}, "."},
      {"extname", {{"path", "/videos/片段 1.MP4"}}, "MP4"},
      {"extname", {{"path", "/videos/.hidden"}}, ""},
      {"basename", {{"path", "/videos/clips/a.mp4/"}}, "a.mp4"},
      {"basename", {{"path", "/videos/a.mp4"}, {"ext", ".mp4"}}, "a"},
      {"isAbsolute", {{"path", "/a"}}, true},
      {"isAbsolute", {{"path", "a/b"}}, false},
      {"homeDir", Json::object(), "/home/u"},
  };
  for (const auto& c : cases) {
    auto got = path_op(c.op, c.args, dirs);
    ASSERT_TRUE(got) << c.op << " " << c.args << ": " << got.error();
    EXPECT_EQ(*got, c.want) << c.op << " " << c.args;
  }
}

TEST(PathService, RefusalsNameWhatIsWrong) {
  // No folder is set, so videoDir has nothing to return.
  PathDirs dirs{};
  const std::pair<const char*, Json> cases[] = {
      {"videoDir", Json::object()},
      {"join", {{"paths", {"a", 1}}}},
      {"dirname", Json::object()},
      {"readTextFile", {{"path", "/etc/passwd"}}},
  };
  // Matched to cases by index, and the loop runs over cases, so a new case needs its text at the
  // same place here.
  const char* want[] = {"此系统上没有该目录", "路径参数 paths 应为文本数组",
                        "路径参数 path 应为文本", "未知路径操作: readTextFile"};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    auto got = path_op(cases[i].first, cases[i].second, dirs);
    ASSERT_FALSE(got) << cases[i].first;
    EXPECT_EQ(got.error(), want[i]);
  }
}

}  // namespace
}  // namespace lumora
