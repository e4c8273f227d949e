// The storage quota under parallel uploads: room is taken when an upload is admitted, so no
// number of uploads at once stores beyond it, and a file longer than the room it was given is
// cut off while it streams.
#include <filesystem>
#include <future>
#include <vector>

#include "fixture.hpp"

namespace lumora::test {
namespace {

constexpr std::int64_t kQuota = 1024 * 1024;
// 13800000004 starts with an empty workspace: no stored files.
const std::string kEmptyCustomer = "13800000004";

class UploadQuotaTest : public PlatformTest {
 protected:
  void SetUp() override { start({{"LUMORA_USER_QUOTA_BYTES", std::to_string(kQuota)}}); }

  // A PNG of `size` bytes.
  static std::string picture(std::size_t size) {
    std::string file = "\x89PNG\r\n\x1a\n";
    file.resize(size, 'x');
    return file;
  }
  Answer upload(const std::string& token, std::size_t size) {
    auto client = server().client();
    httplib::MultipartFormDataItems form = {{"file", picture(size), "p.png", "image/png"}};
    return to_answer(client->Post("/api/upload", bearer(token), form));
  }
  // Bytes the customer's folder holds, whatever the database says.
  std::int64_t stored_bytes(const std::string& url) {
    auto dir = data_dir() / std::filesystem::path(url.substr(1)).parent_path();
    std::int64_t sum = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.is_regular_file()) sum += static_cast<std::int64_t>(entry.file_size());
    }
    return sum;
  }
};

TEST_F(UploadQuotaTest, TwentyParallelUploadsNeverStoreBeyondTheQuota) {
  std::string token = api().login(kEmptyCustomer, "user");
  constexpr std::size_t kSize = 96 * 1024;
  std::vector<std::future<Answer>> sent;
  for (int i = 0; i < 20; ++i) {
    sent.push_back(std::async(std::launch::async, [&] { return upload(token, kSize); }));
  }
  int accepted = 0;
  std::string url;
  for (auto& f : sent) {
    Answer a = f.get();
    if (a.status == 200) {
      ++accepted;
      url = a.body["data"]["url"];
      continue;
    }
    expect_error(a, 413, "存储空间已满");
  }
  // Ten files of 96 kB fit in 1 MiB, an eleventh does not; each admitted upload's room was held
  // for it alone, so all ten that were admitted first are stored.
  EXPECT_EQ(accepted, 10);
  ASSERT_FALSE(url.empty());
  EXPECT_LE(stored_bytes(url), kQuota);
  EXPECT_EQ(stored_bytes(url), 10 * static_cast<std::int64_t>(kSize));
  // Refused uploads gave their room back: what is left still takes a file.
  Answer rest = upload(token, 40 * 1024);
  EXPECT_EQ(rest.status, 200) << rest.raw;
  EXPECT_LE(stored_bytes(url), kQuota);
}

TEST_F(UploadQuotaTest, AFileLongerThanTheRoomLeftIsCutOffWhileItStreams) {
  std::string token = api().login(kEmptyCustomer, "user");
  Answer first = upload(token, 900 * 1024);
  ASSERT_EQ(first.status, 200) << first.raw;
  std::string url = first.body["data"]["url"];
  // 124 kB are left; a 150 kB body passes the look at its length (the envelope may take some of
  // it) and is stopped once the file outgrows the room.
  expect_error(upload(token, 150 * 1024), 413, "存储空间已满");
  EXPECT_EQ(stored_bytes(url), 900 * 1024);
  EXPECT_TRUE(database().column("SELECT id FROM upload_reservations").empty());
  Answer fits = upload(token, 120 * 1024);
  EXPECT_EQ(fits.status, 200) << fits.raw;
  EXPECT_EQ(stored_bytes(url), 1020 * 1024);
}

}  // namespace
}  // namespace lumora::test
