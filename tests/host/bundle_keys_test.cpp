// Request paths to table keys and content types: the rules every platform shares.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "bundle/serve.hpp"

namespace lumora::bundle {
namespace {

TEST(BundleKeys, DecodesAndSplitsRequestPaths) {
  struct Case {
    const char* request;
    std::array<const char*, 4> keys;
  };
  const Case cases[] = {
      {"/", {"/index.html", "/index.html.html", "/index.html/index.html", "/index.html"}},
      {"/a/b/", {"/a/b", "/a/b.html", "/a/b/index.html", "/index.html"}},
      {"/a%20b", {"/a b", "/a b.html", "/a b/index.html", "/index.html"}},
      {"/x/%2e%2e/y", {"/x/../y", "/x/../y.html", "/x/../y/index.html", "/index.html"}},
      {"/%E4%BD%A0",
       {"/\xE4\xBD\xA0", "/\xE4\xBD\xA0.html", "/\xE4\xBD\xA0/index.html", "/index.html"}},
      // A lone continuation byte becomes U+FFFD.
      {"/%80a",
       {"/\xEF\xBF\xBD"
        "a",
        "/\xEF\xBF\xBD"
        "a.html",
        "/\xEF\xBF\xBD"
        "a/index.html",
        "/index.html"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    auto keys = candidate_keys(c.request);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(keys[i], c.keys[i]);
  }
}

TEST(BundleContentType, SniffsBeforeThePathExceptForSvg) {
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  struct Case {
    const char* path;
    std::string body;
    const char* type;
  };
  const Case cases[] = {
      {"/logo.png", png, "image/png"},
      {"/picture", png, "image/png"},
      {"/picture.txt", png, "image/png"},
      {"/trick.svg", png, "image/svg+xml"},
      {"/a.less", "x", "text/css"},
      {"/a.mjs", "x", "text/javascript"},
      {"/a.jsonld", "{}", "application/ld+json"},
      {"/a.csv", "a,b", "text/csv"},
      {"/a.rtf", "x", "application/rtf"},
      {"/a.mp4", "x", "video/mp4"},
      {"/a.bin", "x", "application/octet-stream"},
      {"/a.unknown", "x", "text/html"},
      {"/no-extension", "x", "text/html"},
      {"/a.JS", "x", "text/html"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(content_type_for(c.path, c.body), c.type) << c.path;
  }
}

}  // namespace
}  // namespace lumora::bundle
