// The loopback server that shows the page the videos the host composed: which
// files it gives out, and how it answers a media player's byte ranges.
#include "lib/local_media.hpp"

#include <curl/curl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <thread>
#include <utility>

#include "platform/linux/media_server.hpp"

namespace lumora::local_media {
namespace {

namespace fs = std::filesystem;

// Percent-decoding comes before the checks: %2F turns into a separator, so /a%2Fb.mp4 names
// /a/b.mp4, while %2E%2E is refused just like a literal "..". A decoded zero byte is refused too,
// since it would end the name early for C file calls.
TEST(LocalMedia, AddressPathsNameAbsolutePathsOnly) {
  const std::map<std::string, std::optional<std::string>> cases = {
      {"/home/u/clips/out.mp4", "/home/u/clips/out.mp4"},
      {"/home/u/my%20clips/%E7%B4%A0%E6%9D%90.mp4", "/home/u/my clips/素材.mp4"},
      {"/a%2Fb.mp4", "/a/b.mp4"},
      {"home/u/out.mp4", std::nullopt},
      {"", std::nullopt},
      {"/home/u/../../etc/passwd", std::nullopt},
      {"/home/u/%2E%2E/x.mp4", std::nullopt},
      {"/home/./x.mp4", std::nullopt},
      {"/x.mp4%00.txt", std::nullopt},
  };
  for (const auto& [request, path] : cases) EXPECT_EQ(path_from_request(request), path) << request;
}

// Scratch directory removed with its contents when the test ends. The name depends only on the
// process id, so two of them alive at once in one process would share a directory; each test holds
// just one.
class TempDir {
 public:
  TempDir() : path_(fs::temp_directory_path() / ("lumora-media-" + std::to_string(::getpid()))) {
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(LocalMedia, OnlyComposedFilesAreAllowedWhateverTheSpelling) {
  TempDir dir;
  // The folder has to exist for the "sub/.." spelling below to lead anywhere on disk.
  fs::create_directories(dir.path() / "sub");
  std::ofstream(dir.path() / "out.mp4") << "x";
  std::ofstream(dir.path() / "clip.mp4") << "x";
  fs::create_symlink(dir.path() / "out.mp4", dir.path() / "link.mp4");

  ComposedOutputs outputs;
  // An empty set allows nothing, even a file that exists.
  EXPECT_FALSE(outputs.contains(dir.path() / "out.mp4"));
  outputs.add(dir.path() / "out.mp4");
  EXPECT_TRUE(outputs.contains(dir.path() / "out.mp4"));
  // A detour through sub/.. and a symlink both reach out.mp4, so the match must rest on the file
  // reached and not on the text of the path.
  EXPECT_TRUE(outputs.contains(dir.path() / "sub" / ".." / "out.mp4"));
  EXPECT_TRUE(outputs.contains(dir.path() / "link.mp4"));
  EXPECT_FALSE(outputs.contains(dir.path() / "clip.mp4"));
  // Adding a file does not open the directory that holds it.
  EXPECT_FALSE(outputs.contains(dir.path()));
}

// What a request brought back. The status stays 0 when the transfer fails, so expectations of 200,
// 206 or at least 400 also catch a dropped connection.
struct Answer {
  long status = 0;
  std::string body;
  std::string content_range;
  std::string content_type;
};

// State for the body callback. It refers to the body inside the Answer, which therefore has to
// outlive the transfer.
struct Receiver {
  std::string& body;
  std::function<void()> on_first_data;
};

// One request with libcurl, exactly as written (no path normalisation).
Answer fetch(const std::string& url, const std::string& range = {}, bool post = false,
             std::function<void()> on_first_data = {}) {
  Answer answer;
  Receiver receiver{answer.body, std::move(on_first_data)};
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // libcurl otherwise removes dot segments from the path before sending, and the server would
  // never see the ".." that a test wants refused.
  curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
  if (!range.empty()) curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());
  if (post) curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "x");
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &receiver);
  // The unary plus turns the lambda into a plain function pointer; curl_easy_setopt is variadic
  // and cannot convert a closure object itself.
  curl_easy_setopt(
      curl, CURLOPT_WRITEFUNCTION, +[](char* p, size_t s, size_t n, void* out) {
        auto* r = static_cast<Receiver*>(out);
        // The callback runs once per received piece. The exchange empties the hook before calling
        // it, so it fires on the first piece only.
        if (r->on_first_data) std::exchange(r->on_first_data, {})();
        r->body.append(p, s * n);
        // Returning anything but the number of bytes offered makes libcurl abort the transfer.
        return s * n;
      });
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer);
  curl_easy_setopt(
      curl, CURLOPT_HEADERFUNCTION, +[](char* p, size_t s, size_t n, void* out) {
        std::string line(p, s * n);
        auto* a = static_cast<Answer*>(out);
        auto value = [&](std::string_view name) {
          // Header lines arrive with their CRLF, which is stripped so the values compare as plain
          // text.
          std::string v = line.substr(name.size());
          while (!v.empty() && (v.back() == '\r' || v.back() == '\n')) v.pop_back();
          return v;
        };
        if (line.starts_with("Content-Range: ")) a->content_range = value("Content-Range: ");
        if (line.starts_with("Content-Type: ")) a->content_type = value("Content-Type: ");
        return s * n;
      });
  if (curl_easy_perform(curl) == CURLE_OK)
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
  curl_easy_cleanup(curl);
  return answer;
}

// Runs the server on a private main context of this thread (as on the UI thread) while
// `requests` run on another thread with the server's base address.
struct Served {
  std::string base;
  std::vector<Answer> answers;
};

Served serve(const ComposedOutputs& outputs,
             const std::function<std::vector<Answer>(const std::string&)>& requests) {
  Served served;
  GMainContext* context = g_main_context_new();
  // Pushed before the server starts, so that sources attached to the thread-default context land
  // on the one iterated below.
  g_main_context_push_thread_default(context);
  {
    // The surrounding block destroys the server before the context is popped and released. If the
    // start fails, base and answers stay empty and the callers' assertions report it.
    auto server = desktop::LocalMediaServer::start(
        [&outputs](const fs::path& file) { return outputs.contains(file); }, "s3cret");
    if (server) {
      served.base = (*server)->base();
      // The requests block, so they need their own thread: made here, they would wait for a server
      // whose context nobody is running.
      auto done = std::async(std::launch::async, [&] { return requests(served.base); });
      // A zero wait only polls the future. The iteration is non-blocking as well, so the loop
      // notices the end of the requests even when no event arrives; the short sleep keeps it from
      // spinning.
      while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        g_main_context_iteration(context, FALSE);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      // An exception thrown by the requests is rethrown here, on the test's own thread.
      served.answers = done.get();
    }
  }
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  return served;
}

TEST(LocalMedia, ServerGivesOutComposedFilesOnlyWithRanges) {
  TempDir dir;
  fs::create_directories(dir.path() / "my clips");
  std::string video(5000, '\0');
  // The pattern repeats only every 256 bytes, since 7 is odd, so a range that starts one byte off
  // does not match.
  for (std::size_t i = 0; i < video.size(); ++i) video[i] = static_cast<char>(i * 7);
  const fs::path composed = dir.path() / "my clips" / "合成 1.mp4";
  // Holds the same bytes as the composed file, so a wrongly served copy would show up in the body
  // comparison.
  const fs::path chosen = dir.path() / "my clips" / "a.mp4";
  std::ofstream(composed, std::ios::binary) << video;
  std::ofstream(chosen, std::ios::binary) << video;
  ComposedOutputs outputs;
  outputs.add(composed);

  auto served = serve(outputs, [&](const std::string& base) {
    const std::string dir_url = base + dir.path().string() + "/my%20clips/";
    // The secret is six characters long; swapping in another six changes the secret and leaves the
    // rest of the address as it was.
    const std::string other_base = base.substr(0, base.size() - 6) + "other!";
    return std::vector<Answer>{
        fetch(dir_url + "%E5%90%88%E6%88%90%201.mp4"),
        fetch(dir_url + "%E5%90%88%E6%88%90%201.mp4", "100-199"),
        fetch(dir_url + "%E5%90%88%E6%88%90%201.mp4", "4990-"),
        fetch(dir_url + "a.mp4"),
        fetch(other_base + dir.path().string() + "/my%20clips/%E5%90%88%E6%88%90%201.mp4"),
        fetch(base + "x" + dir.path().string() + "/my%20clips/%E5%90%88%E6%88%90%201.mp4"),
        fetch(base + "/%2E%2E" + dir.path().string() + "/my%20clips/%E5%90%88%E6%88%90%201.mp4"),
        fetch(dir_url + "%E5%90%88%E6%88%90%201.mp4", "", true),
    };
  });
  // Checked before the answers, because an empty base means the server never started.
  ASSERT_TRUE(served.base.starts_with("http://127.0.0.1:") &&
              served.base.ends_with("/media/s3cret"))
      << served.base;
  const auto& got = served.answers;
  ASSERT_EQ(got.size(), 8u);
  EXPECT_EQ(got[0].status, 200);
  EXPECT_TRUE(got[0].body == video);
  EXPECT_EQ(got[0].content_type, "video/mp4");
  // Both ends of a byte range count: 100-199 is 100 bytes. The open range 4990- runs to the end
  // and gives the last 10 of 5000.
  EXPECT_EQ(got[1].status, 206);
  EXPECT_TRUE(got[1].body == video.substr(100, 100));
  EXPECT_EQ(got[1].content_range, "bytes 100-199/5000");
  EXPECT_EQ(got[2].status, 206);
  EXPECT_TRUE(got[2].body == video.substr(4990));
  // Reasons for answers 3 to 7, in the order the requests were made above; a request added between
  // them shifts this mapping.
  const char* refused[] = {"a clip that was chosen, not composed", "another secret",
                           "a longer prefix", "a .. that leaves the secret path", "a POST"};
  for (int i = 3; i < 8; ++i) {
    EXPECT_GE(got[i].status, 400) << refused[i - 3];
    EXPECT_FALSE(got[i].body == video) << refused[i - 3];
  }
}

TEST(LocalMedia, AFileRewrittenWhilePlayingEndsThatAnswerOnly) {
  TempDir dir;
  const fs::path composed = dir.path() / "out.mp4";
  // 8 MiB, far more than one piece of body data, so much of the answer is still to come when the
  // first piece arrives.
  std::ofstream(composed, std::ios::binary) << std::string(8 << 20, 'v');
  ComposedOutputs outputs;
  outputs.add(composed);

  // A second composition truncates the file while the first answer is on its way.
  auto served = serve(outputs, [&](const std::string& base) {
    const std::string url = base + composed.string();
    // The hook runs inside the client's write callback, so the file shrinks from 8 MiB to 3 bytes
    // after the answer has begun and its length has been announced.
    Answer playing = fetch(url, "", false, [&] {
      std::ofstream(composed, std::ios::binary | std::ios::trunc) << "new";
    });
    // The second request starts after the first has ended and must see the new content, which
    // shows that the server survived the truncation.
    return std::vector<Answer>{playing, fetch(url)};
  });
  const auto& got = served.answers;
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].status, 200);
  EXPECT_EQ(got[0].body.size(), std::size_t{8 << 20});  // the announced length, the rest zeros
  EXPECT_EQ(got[1].status, 200);
  EXPECT_EQ(got[1].body, "new");
}

}  // namespace
}  // namespace lumora::local_media
