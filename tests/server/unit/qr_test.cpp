// QR pictures must read back as the text they were made from, with a real reader.
#include "core/qr.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace lumora::platform::qr {
namespace {

// Needs the zbarimg program on the machine. Its error output is dropped, so a missing program or
// an unreadable picture comes back as empty text and fails the caller's comparison.
std::string read_back(const std::string& png_bytes) {
  const auto path =
      std::filesystem::temp_directory_path() /
      ("qr_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
       std::to_string(png_bytes.size()) + ".png");
  // The unnamed stream is closed at the end of this statement, so the file is complete before the
  // reader opens it.
  std::ofstream(path, std::ios::binary) << png_bytes;
  const std::string command = "zbarimg --quiet --raw '" + path.string() + "' 2>/dev/null";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::array<char, 512> chunk{};
    while (std::fgets(chunk.data(), chunk.size(), pipe)) out += chunk.data();
    pclose(pipe);
  }
  std::filesystem::remove(path);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  // The line end that zbarimg prints after the text is already stripped, so the result can be
  // compared with the original directly.
  return out;
}

TEST(Qr, PicturesReadBackAsTheirText) {
  for (const std::string text :
       {"http://127.0.0.1:8787/s/Ab12Cd", "http://192.168.1.20:8787/sandbox/authorize/x"}) {
    auto picture = png(text);
    ASSERT_TRUE(picture) << picture.error();
    EXPECT_EQ(picture->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(read_back(*picture), text);
  }
}

TEST(Qr, DataUrlCarriesThePng) {
  auto url = png_data_url("hello");
  ASSERT_TRUE(url) << url.error();
  // rfind from position 0 can match at the front alone, which makes this a prefix test.
  EXPECT_EQ(url->rfind("data:image/png;base64,iVBORw0KGgo", 0), 0u);
}

}  // namespace
}  // namespace lumora::platform::qr
