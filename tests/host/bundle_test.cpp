// Serving the embedded table: path resolution, original bytes, corrupt streams.
#include <gtest/gtest.h>

#include "bundle/serve.hpp"
#include "fixture_bundle.hpp"

namespace lumora::bundle {
namespace {

class BundleServing : public ::testing::Test {
 protected:
  void SetUp() override {
    auto packed = packer::pack(testing::fixture_site(), 5);
    ASSERT_TRUE(packed) << packed.error();
    bundle_ = std::move(*packed);
    // Taken after the move, from the member, so that the view belongs to the bundle that lives as
    // long as the test.
    table_ = bundle_.view();
  }
  packer::PackedBundle bundle_;
  Table table_;
};

// key is the packed file that must answer; content_type need not fit that file, since it can
// follow the requested path.
struct Resolution {
  const char* request;
  const char* key;
  const char* content_type;
};

TEST_F(BundleServing, ResolvesRequestPathsWithFallbacks) {
  const Resolution cases[] = {
      {"/", "/index.html", "text/html"},
      {"", "/index.html", "text/html"},
      {"/login", "/login/index.html", "text/html"},
      {"/admin/tenants", "/admin/tenants/index.html", "text/html"},
      {"/admin/tenants/", "/admin/tenants/index.html", "text/html"},
      {"/admin/tenants/index.html", "/admin/tenants/index.html", "text/html"},
      {"/admin%2Ftenants/", "/admin/tenants/index.html", "text/html"},
      {"/admin/tenants/index.txt", "/admin/tenants/index.txt", "text/plain"},
      {"/about", "/about.html", "text/html"},
      {"/no/such/page", "/index.html", "text/html"},
      {"/does-not-exist.js", "/index.html", "text/javascript"},
      {"/_next/static/css/9b10eedcc5550d80.css", "/_next/static/css/9b10eedcc5550d80.css",
       "text/css"},
      {"/_next/static/chunks/app/page-1a2b.js", "/_next/static/chunks/app/page-1a2b.js",
       "text/javascript"},
      {"/logo.png", "/logo.png", "image/png"},
      {"/favicon.ico", "/favicon.ico", "image/vnd.microsoft.icon"},
      {"/icons/mark.svg", "/icons/mark.svg", "image/svg+xml"},
      {"\\admin\\tenants", "/admin/tenants/index.html", "text/html"},
      {"//admin//./tenants/", "/admin/tenants/index.html", "text/html"},
      {"/admin/x/../tenants", "/index.html", "text/html"},
      {"/../index.html", "/index.html", "text/html"},
      {"/LOGIN", "/index.html", "text/html"},
      {"/data/report.json", "/index.html", "application/json"},
      {"/%FF%FE", "/index.html", "text/html"},
      {"/%zz", "/index.html", "text/html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    auto asset = serve_asset(table_, c.request);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->key, c.key);
    EXPECT_EQ(asset->content_type, c.content_type);
  }
}

// Every file must come back byte for byte under its own key, which covers the whole round trip
// through packing and lookup.
TEST_F(BundleServing, ServesTheOriginalBytes) {
  for (const auto& file : testing::fixture_site()) {
    auto asset = serve_asset(table_, file.key);
    ASSERT_TRUE(asset) << file.key;
    EXPECT_EQ(asset->body, file.bytes) << file.key;
  }
}

TEST(BundleDecompression, CorruptStreamCountsAsMissing) {
  auto packed = packer::pack(
      {{"/index.html", "<html>start</html>"}, {"/login/index.html", std::string(4096, 'x')}}, 5);
  ASSERT_TRUE(packed);
  // Flip bytes inside the login document's stream: lookup must fall back to the start page.
  auto& login =
      packed->entries[1].key == "/login/index.html" ? packed->entries[1] : packed->entries[0];
  for (std::uint32_t i = 0; i < login.size; ++i) packed->data[login.offset + i] ^= 0x5A;
  auto asset = serve_asset(packed->view(), "/login/index.html");
  ASSERT_TRUE(asset);
  EXPECT_EQ(asset->key, "/index.html");
  EXPECT_EQ(asset->content_type, "text/html");

  auto stream = packer::pack({{"/a", std::string(1000, 'a')}}, 5);
  ASSERT_TRUE(stream);
  std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char*>(stream->data.data()),
                                       stream->data.size());
  EXPECT_EQ(decompress(bytes), std::string(1000, 'a'));
  EXPECT_FALSE(decompress(bytes.first(bytes.size() - 1))) << "truncated stream";
}

// The recorded length only sizes the output: a wrong one must neither cut nor pad the file.
TEST(BundleDecompression, RecordedLengthNeverChangesTheBytes) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += std::to_string(i * 7919 % 1000);
  auto stream = packer::pack({{"/a.js", text}}, 5);
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->entries[0].original_size, text.size());
  std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char*>(stream->data.data()),
                                       stream->data.size());
  for (std::size_t recorded :
       {std::size_t{0}, std::size_t{1}, text.size() - 1, text.size(), text.size() * 3}) {
    EXPECT_EQ(decompress(bytes, recorded), text) << "recorded length " << recorded;
  }
}

// A bundle without /index.html can be packed, but then the last fallback misses too and /elsewhere
// gets no asset. /login/ still finds its own index file.
TEST(BundleServingEmpty, FailsWhenNothingAnswers) {
  auto packed = packer::pack({{"/login/index.html", "x"}}, 5);
  ASSERT_TRUE(packed);
  EXPECT_FALSE(serve_asset(packed->view(), "/elsewhere"));
  EXPECT_TRUE(serve_asset(packed->view(), "/login/"));
}

}  // namespace
}  // namespace lumora::bundle
