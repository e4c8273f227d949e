// Referral sharing: forwarding codes, their short links and the scans they count, the share
// board, and the accounts a user referred.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <future>
#include <set>

#include "fixture.hpp"

namespace lumora::test {
namespace {

// Prepares a customer whose sharing data is empty, which lets the tests expect exact totals. They
// create codes through `Sharing`, open the short links as different browsers, and then read the
// effect back from the code list, the tracking records and the board. Rows are changed by SQL
// where a test needs an older scan or an address that creation would refuse.
class ReferralTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The second demo customer is seeded without the sharing module; these tests use it for
    // its empty sharing data, so its agent's switch is turned on here.
    database().exec("DELETE FROM user_features WHERE code = 'referral'");
  }
};

const std::string kSecondCustomerPhone = "13800000004";  // seeded without any sharing data
// The tests expect both phones to be recorded as `mobile`, the iPad as `tablet` and the last one
// as `desktop`. The Android phone and the desktop both contain "Linux", so that word alone cannot
// tell them apart.
const std::string kIphone =
    "Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 Mobile/15E148";
const std::string kIpad = "Mozilla/5.0 (iPad; CPU OS 17_0 like Mac OS X) AppleWebKit/605.1.15";
const std::string kAndroidPhone =
    "Mozilla/5.0 (Linux; Android 14; Pixel 8) Chrome/120 Mobile Safari/537.36";
const std::string kDesktop =
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 Chrome/120 Safari/537.36";

// Builds the body for creating a code. `platforms` is sent as a list, here with one entry, because
// the server expects a list and refuses more than one platform.
json new_code(const std::string& title, const std::string& platform = "douyin",
              const std::string& url = "https://v.douyin.com/abc123/") {
  return {{"title", title}, {"videoUrl", url}, {"platforms", {platform}}};
}

// Gives the month and day the way the board labels its trend, for example 03-07 for the seventh of
// March. It uses the local time zone, so the labels match only if the server runs in the same
// zone. Five characters and the closing null fit into the 8 bytes.
std::string local_label(std::time_t t) {
  std::tm parts{};
  localtime_r(&t, &parts);
  char buffer[8];
  std::strftime(buffer, sizeof buffer, "%m-%d", &parts);
  return buffer;
}

// The cookie of a browser that scanned a code before: its own visitor id.
std::string browser_cookie(int n) {
  // The id is one hexadecimal digit repeated 32 times: 2 gives all twos, 10 gives all a's. Numbers
  // 0 to 15 are different visitors, and 16 would be visitor 0 again.
  return "lumora_visitor=" + std::string(32, "0123456789abcdef"[n % 16]);
}

// The visitor id a short link's answer sets, empty when it sets none.
std::string visitor_cookie(const httplib::Result& r) {
  // Returns name and value together, cut before the first semicolon, so that the result can be
  // sent back as a Cookie header. The result is dereferenced without a check, so the request must
  // have been answered.
  std::string set = r->get_header_value("Set-Cookie");
  if (set.rfind("lumora_visitor=", 0) != 0) return "";
  return set.substr(0, set.find(';'));
}

// One signed-in customer's use of the sharing endpoints. It keeps a reference to the `Api` and a
// copy of the token, so the `Api` has to live longer than this object. A failed check inside a
// helper is recorded but does not end the test.
class Sharing {
 public:
  Sharing(Api& api, std::string token) : api_(api), token_(std::move(token)) {}

  json create(const json& body) {
    Answer a = api_.post("/api/share/codes", body, token_);
    EXPECT_EQ(a.status, 201) << a.raw;
    return a.body["data"];
  }
  json codes() { return api_.get("/api/share/codes", token_).body["data"]["list"]; }
  // Asks without a page size and so gets the first page of at most twenty records, newest first. A
  // test that needs more has to send its own query.
  json records() { return api_.get("/api/share/records", token_).body["data"]["list"]; }
  json board(const std::string& period) {
    Answer a = api_.get("/api/share/dashboard?period=" + period, token_);
    EXPECT_EQ(a.status, 200) << a.raw;
    return a.body["data"];
  }
  // Scans a short link as a browser with `user_agent` (and the cookie it kept, if any).
  httplib::Result scan(const std::string& id, const std::string& user_agent,
                       const std::string& cookie = "") {
    // The request carries no token, since whoever scans a code is not signed in. The redirect is
    // not followed, which is why the tests can look at the 302 and its target.
    httplib::Headers headers{{"User-Agent", user_agent}};
    if (!cookie.empty()) headers.emplace("Cookie", cookie);
    return api_.raw().Get("/s/" + id, headers);
  }
  void set_status(std::int64_t record, const std::string& status) {
    Answer a = api_.put("/api/share/records/" + std::to_string(record) + "/status",
                        {{"status", status}}, token_);
    EXPECT_EQ(a.status, 200) << a.raw;
  }

 private:
  Api& api_;
  std::string token_;
};

// Scans one code six times as several browsers and compares the code's counter, the tracking
// records and the dashboard with the four scans that should count. It then deletes the code and
// checks what its link still answers.
TEST_F(ReferralTest, ShortLinkCountsScansOncePerVisitorAndExpiresWithItsCode) {
  Sharing mine(api(), api().login(kSecondCustomerPhone, "user"));
  json code = mine.create(new_code("扫码计数视频"));
  const std::string id = code["id"];
  // No public origin is configured here, so the link is built from the server's own address and
  // port.
  EXPECT_EQ(code["qrContent"], "http://127.0.0.1:" + std::to_string(server().port()) + "/s/" + id);

  // A new browser, then the same browser again, then three browsers that scanned before (they
  // bring their own cookies), then another browser without a cookie from the same address.
  // Within one minute a visitor (cookie, or address without one) counts once per code.
  struct Case {
    std::string user_agent;
    std::string cookie;  // "first": the cookie the first answer set
    bool counted;
    std::string device;
  };
  const std::vector<Case> cases = {
      {kIphone, "", true, "mobile"},
      {kIphone, "first", false, "mobile"},
      {kIpad, browser_cookie(2), true, "tablet"},
      {kDesktop, browser_cookie(3), true, "desktop"},
      {kAndroidPhone, browser_cookie(4), true, "mobile"},
      {kDesktop, "", false, "desktop"},
  };
  std::string first_cookie;
  std::multiset<std::string> devices;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user_agent + " " + c.cookie);
    // The word "first" stands for a cookie that is known only after the first scan, so it is
    // replaced here; other values are sent as they are.
    auto r = mine.scan(id, c.user_agent, c.cookie == "first" ? first_cookie : c.cookie);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 302);
    EXPECT_EQ(r->get_header_value("Location"), "https://v.douyin.com/abc123/");
    // Nothing in the answer tells the visitor whose code it was.
    EXPECT_EQ(r->body.find("13800000004"), std::string::npos);
    std::string cookie = visitor_cookie(r);
    // A browser that brings a cookie gets no new one. A browser without one gets its own id even
    // when its scan is not counted, as in the last row, where the address has already been seen
    // within the minute.
    if (!c.cookie.empty()) {
      EXPECT_EQ(cookie, "") << "a known visitor keeps its cookie";
    } else {
      EXPECT_NE(cookie, "");
      EXPECT_NE(cookie, first_cookie);
    }
    // Filled by the first row, whose answer sets a cookie, and left alone from then on.
    if (first_cookie.empty()) first_cookie = cookie;
    if (c.counted) devices.insert(c.device);
  }

  json listed = mine.codes();
  ASSERT_EQ(listed.size(), 1u);
  // Six scans less two repeats: the second visit with the first cookie, and the last one without a
  // cookie from the same address.
  EXPECT_EQ(listed[0]["scanCount"], 4);
  EXPECT_EQ(listed[0]["directReferrals"], 4);
  json records = mine.records();
  ASSERT_EQ(records.size(), 4u);
  std::multiset<std::string> recorded;
  std::set<std::string> visitors;
  for (const json& r : records) {
    recorded.insert(r["device"].get<std::string>());
    visitors.insert(r["scannerId"].get<std::string>());
    EXPECT_EQ(r["status"], "pending");
    EXPECT_EQ(r["platform"], "douyin");
    EXPECT_EQ(r["qrCodeId"], id);
    EXPECT_EQ(r["ShareQrCode"]["title"], "扫码计数视频");
  }
  // Compared as multisets because the order does not matter but the number does: two `mobile`, one
  // `tablet` and one `desktop`.
  EXPECT_EQ(recorded, devices);
  EXPECT_EQ(visitors.size(), 4u);
  json kpi =
      api()
          .get("/api/dashboard-stats/customer-summary", api().login(kSecondCustomerPhone, "user"))
          .body["data"]["kpi"]["shares"];
  // One code and four scans. There is no conversion because the records are all still `pending`.
  EXPECT_EQ(kpi, json({{"total", 1}, {"scans", 4}, {"conversions", 0}}));

  // A deleted code's link answers the expiry page, counts nothing and leads nowhere.
  Answer gone = api().del("/api/share/codes/" + id, api().login(kSecondCustomerPhone, "user"));
  ASSERT_EQ(gone.status, 200) << gone.raw;
  for (const std::string& link : {id, std::string("0123456789ab")}) {
    auto r = mine.scan(link, kIphone);
    ASSERT_TRUE(r);
    // A deleted code answers 410 and an id that this test never created answers 404. The page is
    // the same for both, so a visitor reads the same words.
    EXPECT_EQ(r->status, link == id ? 410 : 404);
    EXPECT_FALSE(r->has_header("Location"));
    EXPECT_NE(r->body.find("该转发二维码已失效"), std::string::npos) << r->body;
    EXPECT_EQ(r->get_header_value("Content-Type"), "text/html; charset=utf-8");
  }
  EXPECT_TRUE(mine.codes().empty());
  EXPECT_EQ(mine.records().size(), 4u) << "visitors already reached stay in the tracking list";
}

TEST_F(ReferralTest, BoardFiguresComeFromTheScansOfThePeriod) {
  std::string token = api().login(kSecondCustomerPhone, "user");
  Sharing mine(api(), token);
  // Before there is any data the board still has to be complete: the trend keeps its seven days,
  // and the rate is 0 although there are no visitors to divide by.
  json empty = mine.board("week");
  EXPECT_EQ(empty["totalLinks"], 0);
  EXPECT_EQ(empty["totalViews"], 0);
  EXPECT_EQ(empty["conversionRate"], 0);
  EXPECT_EQ(empty["trend"].size(), 7u);
  EXPECT_TRUE(empty["topLinks"].empty());
  EXPECT_TRUE(empty["deviceBreakdown"].empty());

  const std::string a = mine.create(new_code("视频甲"))["id"];
  const std::string b =
      mine.create(new_code("视频乙", "kuaishou", "http://v.kuaishou.com/x"))["id"];
  // The third code is never scanned. It counts among the 3 links of the board but does not appear
  // in the top list.
  mine.create(new_code("没有扫码的视频", "video", "https://channels.weixin.qq.com/x"));
  // Today: visitor 1 scans 甲 twice on a phone (the first scan moved two minutes back, as a
  // repeat within the minute is not counted), visitor 2 甲 on a tablet, visitor 3 乙 on a phone,
  // visitor 4 乙 on a computer.
  std::string one = visitor_cookie(mine.scan(a, kIphone));
  // A shift of 120 seconds takes the first scan out of the one-minute window, so the next scan
  // with the same cookie adds a view. It adds no visitor, because the cookie is the same.
  database().exec(
      "UPDATE share_scans SET scanned_at = scanned_at - 120, updated_at = updated_at - 120"
      " WHERE code_id = '" +
      a + "'");
  mine.scan(a, kIphone, one);
  mine.scan(a, kIpad, browser_cookie(2));
  mine.scan(b, kAndroidPhone, browser_cookie(3));
  mine.scan(b, kDesktop, browser_cookie(4));
  // Three weeks ago, a visitor of 乙 on a phone: only the month and the quarter see it.
  const std::time_t now = std::time(nullptr);
  // The row is written by SQL to give it an old time: 21 days back lies outside the 7 days of the
  // week and inside the 30 days of the month. It is already `converted`, which raises the month's
  // rate later.
  database().exec(
      "INSERT INTO share_scans (code_id, user_id, visitor_id, device, platform, status,"
      " scanned_at, updated_at) SELECT id, user_id, 'ffffffffffffffffffffffffffffffff',"
      " 'mobile', platform, 'converted', " +
      std::to_string(now - 21 * 86400) + ", 0 FROM share_codes WHERE id = '" + b + "'");
  // Visitor 3 converts: one of four visitors this week.
  for (const json& r : mine.records()) {
    // Picks visitor 3's scan. The old row is on the same code and also `mobile`, so it is left out
    // by its label, which ends in the first six characters of its visitor id, all f's.
    if (r["qrCodeId"] == b && r["device"] == "mobile" && r["scannedAt"] != nullptr &&
        r["scannerId"] != "访客ffffff") {
      mine.set_status(r["id"], "converted");
    }
  }

  json week = mine.board("week");
  EXPECT_EQ(week["totalLinks"], 3);
  // 甲 was viewed three times, twice by visitor 1 and once by visitor 2, and 乙 twice, which makes 5
  // views by 4 visitors. One of the four converted, hence 25 percent.
  EXPECT_EQ(week["totalViews"], 5);
  EXPECT_EQ(week["uniqueVisitors"], 4);
  EXPECT_EQ(week["conversionRate"], 25.0);
  ASSERT_EQ(week["trend"].size(), 7u);
  // The trend runs from oldest to newest, so index 6 is today and index 0 is six days ago. Days
  // without a scan are present with zero views.
  EXPECT_EQ(week["trend"][6], json({{"label", local_label(now)}, {"views", 5}, {"visitors", 4}}));
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(week["trend"][i]["views"], 0) << i;
  EXPECT_EQ(week["trend"][0]["label"], local_label(now - 6 * 86400));
  EXPECT_EQ(week["topLinks"], json({{{"id", a}, {"title", "视频甲"}, {"views", 3}},
                                    {{"id", b}, {"title", "视频乙"}, {"views", 2}}}));
  // Shares are taken from views, not visitors: visitor 1 on a phone counts twice and visitor 3
  // once, so phones have 3 of 5 or 60 percent.
  EXPECT_EQ(week["deviceBreakdown"],
            json({{{"device", "手机"}, {"count", 3}, {"percentage", 60.0}},
                  {{"device", "平板"}, {"count", 1}, {"percentage", 20.0}},
                  {{"device", "电脑"}, {"count", 1}, {"percentage", 20.0}}}));

  json month = mine.board("month");
  EXPECT_EQ(month["trend"].size(), 30u);
  // The old scan adds one view and one visitor. Two of five visitors have now converted, which
  // gives 40 percent.
  EXPECT_EQ(month["totalViews"], 6);
  EXPECT_EQ(month["uniqueVisitors"], 5);
  EXPECT_EQ(month["conversionRate"], 40.0);
  EXPECT_EQ(month["topLinks"][0]["views"], 3);
  // 乙 rises from 2 to 3 views and draws level with 甲. The scan from three weeks ago makes it the
  // link scanned first, so it takes the top place.
  EXPECT_EQ(month["topLinks"][1]["views"], 3);
  EXPECT_EQ(month["topLinks"][0]["title"], "视频乙") << "a tie keeps the link scanned first";
  EXPECT_EQ(mine.board("quarter")["trend"].size(), 90u);

  // The period has to match exactly, so the upper-case form of a valid word is refused like an
  // unknown one.
  for (const char* bad : {"year", "WEEK"}) {
    expect_error(api().get(std::string("/api/share/dashboard?period=") + bad, token), 400,
                 "参数 period 无效");
  }
  // Without a period the board is the week's.
  EXPECT_EQ(api().get("/api/share/dashboard", token).body["data"]["totalViews"], 5);
}

TEST_F(ReferralTest, AnotherCustomersCodesAndRecordsAnswerNotFound) {
  Sharing owner(api(), api().login(kSecondCustomerPhone, "user"));
  const std::string id = owner.create(new_code("别人的码"))["id"];
  owner.scan(id, kIphone);
  // This customer had no records before, so the first entry is the scan just made.
  const std::int64_t record = owner.records()[0]["id"];

  // An agent and an administrator are tried along with another customer: a higher role does not
  // open somebody else's codes either, and gets the same 404.
  const std::vector<std::pair<std::string, std::string>> others = {
      {kDirectCustomerPhone, "user"}, {kAgentPhone, "agent"}, {kAdminPhone, "admin"}};
  for (const auto& [phone, type] : others) {
    std::string token = api().login(phone, type);
    expect_error(api().del("/api/share/codes/" + id, token), 404, "转发二维码不存在");
    expect_error(api().put("/api/share/records/" + std::to_string(record) + "/status",
                           {{"status", "converted"}}, token),
                 404, "分享记录不存在");
    Sharing other(api(), token);
    for (const json& c : other.codes()) EXPECT_NE(c["id"], id) << phone;
    for (const json& r : other.records()) EXPECT_NE(r["qrCodeId"], id) << phone;
  }
  ASSERT_EQ(owner.codes().size(), 1u);
  EXPECT_EQ(owner.records()[0]["status"], "pending");
  expect_error(api().get("/api/share/codes"), 401);
}

TEST_F(ReferralTest, TrackingRecordsComeAPageAtATimeFilteredAndSortedByTheServer) {
  std::string token = api().login(kSecondCustomerPhone, "user");
  Sharing mine(api(), token);
  const std::string first = mine.create(new_code("分页甲"))["id"];
  const std::string second = mine.create(new_code("分页乙", "kuaishou"))["id"];
  // Seven visitors for the first code and five for the second, numbered 0 to 11. The numbers stay
  // below 16, so all cookies differ and none of the scans is taken for a repeat.
  for (int n = 0; n < 7; ++n) mine.scan(first, kIphone, browser_cookie(n));
  for (int n = 7; n < 12; ++n) mine.scan(second, kDesktop, browser_cookie(n));
  auto get = [&](const std::string& q) { return api().get("/api/share/records?" + q, token); };
  json all = get("pageSize=100").body["data"];
  ASSERT_EQ(all["total"], 12);
  ASSERT_EQ(all["list"].size(), 12u);
  // Newest first: the five scans of the second code, then the first code's.
  mine.set_status(all["list"][8]["id"], "converted");

  // The pages joined are the whole list, newest first; the envelope counts all of them.
  json joined = json::array();
  for (int page = 1; page <= 3; ++page) {
    // Twelve records at five to a page give pages of 5, 5 and 2, hence three pages in all.
    Answer a = get("pageSize=5&page=" + std::to_string(page));
    ASSERT_EQ(a.status, 200) << a.raw;
    EXPECT_EQ(a.body["data"]["total"], 12);
    EXPECT_EQ(a.body["pagination"]["totalPages"], 3);
    for (const json& r : a.body["data"]["list"]) joined.push_back(r["id"]);
  }
  json ids = json::array();
  for (const json& r : all["list"]) ids.push_back(r["id"]);
  // Comparing the ids in order finds a record that is missing, repeated or moved between two
  // pages.
  EXPECT_EQ(joined, ids);
  EXPECT_EQ(get("page=1").body["data"]["list"].size(), 12u) << "twenty to a page by default";

  // Oldest first keeps equal times newest record first, as the page always showed them.
  json oldest = get("pageSize=100&sort=lastVisit&order=ascend").body["data"]["list"];
  ASSERT_EQ(oldest.size(), 12u);
  for (std::size_t i = 1; i < oldest.size(); ++i) {
    // Each neighbouring pair must rise in time or, at equal times, fall in id. The second rule
    // fixes the order of scans with the same time, which would otherwise be open.
    const json &a = oldest[i - 1], &b = oldest[i];
    EXPECT_TRUE(a["scannedAt"] < b["scannedAt"] ||
                (a["scannedAt"] == b["scannedAt"] && a["id"] > b["id"]))
        << a << b;
  }

  struct Case {
    std::string query;
    int total;
  };
  // The search is made with the first eight characters of the code's id, so matching a part of it
  // has to be enough to find its five scans.
  const std::string shown = second.substr(0, 8);
  for (const Case& c : std::vector<Case>{{"status=converted", 1},
                                         {"search=" + shown, 5},
                                         {"search=%E5%88%86%E9%A1%B5%E7%94%B2", 7},  // 分页甲
                                         {"search=%E8%AE%BF%E5%AE%A2", 12},          // 访客
                                         {"search=-", 12},  // the phone column shows "-"
                                         {"search=" + shown + "&status=converted", 0},
                                         {"search=%E6%B2%A1%E6%9C%89", 0}}) {  // 没有
    // The cases share a page size of 3, while `total` has to count all matches. The title of the
    // first code finds 7 records but returns 3. The second code combined with `converted` finds
    // none, because the converted record belongs to the first.
    Answer a = get("pageSize=3&" + c.query);
    ASSERT_EQ(a.status, 200) << c.query << a.raw;
    EXPECT_EQ(a.body["data"]["total"], c.total) << c.query;
    EXPECT_EQ(a.body["data"]["list"].size(), static_cast<std::size_t>(std::min(c.total, 3)))
        << c.query;
  }
  expect_error(get("sort=visitor"), 400, "排序字段无效");
  expect_error(get("sort=lastVisit&order=up"), 400, "排序方向无效");
  expect_error(get("pageSize=0"), 400, "分页参数 pageSize 无效");
}

// Reads a QR picture with the `zbarimg` program, which has to be installed. The path is put in
// single quotes and so must not contain one itself. If the program cannot be started or finds no
// code the result is empty, which then fails the caller's comparison with the link.
std::string decode_qr(const std::filesystem::path& png) {
  std::string command = "zbarimg --quiet --raw '" + png.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  std::string text;
  char buffer[256];
  while (pipe && fgets(buffer, sizeof buffer, pipe)) text += buffer;
  if (pipe) pclose(pipe);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

TEST_F(ReferralTest, CreationRefusesWhatALinkMustNotLeadToAndEncodesThePublicLink) {
  // The configured origin ends in a slash, while the link expected below has a single slash before
  // its path, so the server has to join the two without doubling it.
  start({{"LUMORA_PUBLIC_ORIGIN", "https://share.example.com/"}});
  std::string token = api().login(kSecondCustomerPhone, "user");
  const std::string kWebOnly = "平台转发链接必须是以 http:// 或 https:// 开头的网址";
  const std::string kPlatformsOnly = "平台转发链接必须是抖音、快手、小红书或视频号的分享链接";
  struct Case {
    json body;
    std::string refusal;
  };
  // The refusals come in three kinds: no web address with a host in the text, a missing or wrong
  // field, and a host that is not a platform's. For the last kind the real host decides. A
  // platform's name at the front of another host or in the query does not help, nor does a host
  // such as notkuaishou, which a comparison of endings without the dot would accept.
  const std::vector<Case> cases = {
      {new_code("脚本", "douyin", "javascript:alert(1)"), kWebOnly},
      {new_code("文件", "douyin", "file:///etc/passwd"), kWebOnly},
      {new_code("无协议", "douyin", "v.douyin.com/abc"), kWebOnly},
      {new_code("协议相对", "douyin", "//evil.example/x"), kWebOnly},
      {new_code("无主机", "douyin", "https://"), kWebOnly},
      {new_code("无链接的分享语", "kuaishou", "复制打开快手看看 v.kuaishou.com/x 好看的视频"),
       kWebOnly},
      {new_code("", "douyin"), "请输入视频标题"},
      {new_code("无链接", "douyin", "  "), "请粘贴平台的分享/转发链接"},
      {{{"title", "无平台"}, {"videoUrl", "https://v.douyin.com/a"}}, "请选择平台"},
      {{{"title", "两个平台"},
        {"videoUrl", "https://v.douyin.com/a"},
        {"platforms", {"douyin", "kuaishou"}}},
       "只能选择一个平台"},
      {new_code("未知平台", "weibo"), "平台无效"},
      // Scanners follow the link unasked: only the platforms' own sites.
      {new_code("钓鱼", "douyin", "https://evil.example/phish"), kPlatformsOnly},
      {new_code("仿冒主机", "douyin", "https://v.douyin.com.evil.example/x"), kPlatformsOnly},
      {new_code("带着平台地址", "douyin", "https://evil.example/?u=https://v.douyin.com/x"),
       kPlatformsOnly},
      {new_code("相似主机", "kuaishou", "https://notkuaishou.com/x"), kPlatformsOnly},
      {new_code("本机", "video", "http://127.0.0.1:6379/"), kPlatformsOnly},
  };
  for (const Case& c : cases) {
    expect_error(api().post("/api/share/codes", c.body, token), 400, c.refusal);
  }
  // None of the refused bodies may have left a code behind.
  EXPECT_TRUE(Sharing(api(), token).codes().empty());

  json code =
      Sharing(api(), token).create(new_code("快手短片", "kuaishou", "https://v.kuaishou.com/Ab1"));
  EXPECT_EQ(code["platforms"], json({"kuaishou"}));
  const std::string link = "https://share.example.com/s/" + code["id"].get<std::string>();
  EXPECT_EQ(code["qrContent"], link);
  // The picture is drawn when its address is asked for, and decodes back to the link.
  const std::string image = code["qrCodeImage"];
  EXPECT_EQ(image, "/api/share/codes/" + code["id"].get<std::string>() + "/qrcode");
  // Fetched without a token, as an image element in a page would do it.
  auto picture = api().raw().Get(image);
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->status, 200) << picture->body;
  EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
  std::filesystem::path png = data_dir() / "code.png";
  // The unnamed stream is closed at the end of this statement, so the file is complete before the
  // decoder opens it. Binary mode keeps the picture's bytes unchanged.
  std::ofstream(png, std::ios::binary) << picture->body;
  EXPECT_EQ(decode_qr(png), link);
}

TEST_F(ReferralTest, PastedShareTextKeepsItsFirstAddressAndTheShortLinkLeadsThere) {
  Sharing mine(api(), api().login(kSecondCustomerPhone, "user"));
  // `pasted` is the whole text from a share button and `taken` the address that must be kept from
  // it. A blank, a control character or a full-width comma ends the address, and a full stop at
  // its end is dropped. An upper-case scheme is stored in lower case, while the path keeps its
  // capitals.
  struct Case {
    const char* platform;
    std::string pasted;
    std::string taken;
  };
  // What each platform's share button copies, and a few ways an address ends in such text.
  const std::vector<Case> cases = {
      {"douyin",
       "7.89 复制打开抖音，看看【小店的作品】新品上市 # 好物 https://v.douyin.com/iRNBho6u/ Pdl:/ "
       "03/11",
       "https://v.douyin.com/iRNBho6u/"},
      {"kuaishou", "3.07 复制打开快手看看 https://v.kuaishou.com/x 好看的视频",
       "https://v.kuaishou.com/x"},
      {"xiaohongshu",
       "新品开箱 发布了一篇小红书笔记，快来看吧！ 😆 Tz8kP3 😆 "
       "http://xhslink.com/a/Tz8kP3，复制本条信息，打开【小红书】App查看精彩内容！",
       "http://xhslink.com/a/Tz8kP3"},
      {"video", "我在视频号看到一个视频 HTTPS://weixin.qq.com/sph/A1b2C3.",
       "https://weixin.qq.com/sph/A1b2C3"},
      // Control characters end the address: nothing after them reaches a header.
      {"douyin", "https://v.douyin.com/a\r\nSet-Cookie: x=1", "https://v.douyin.com/a"},
      {"douyin", "https://v.douyin.com/a b https://v.douyin.com/c", "https://v.douyin.com/a"},
  };
  for (const Case& c : cases) {
    json code = mine.create(new_code(c.platform, c.platform, c.pasted));
    EXPECT_EQ(code["videoUrl"], c.taken) << c.pasted;
    auto r = mine.scan(code["id"], kIphone);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 302) << c.pasted;
    // The redirect has to carry the extracted address and nothing of the text around it.
    EXPECT_EQ(r->get_header_value("Location"), c.taken);
  }
  // The first address counts, even when a platform's address follows it.
  expect_error(api().post("/api/share/codes",
                          new_code("先出现的地址", "douyin",
                                   "看 https://evil.example/x 和 https://v.douyin.com/y"),
                          api().login(kSecondCustomerPhone, "user")),
               400, "平台转发链接必须是抖音、快手、小红书或视频号的分享链接");
}

TEST_F(ReferralTest, AStoredAddressOffThePlatformsIsNeverRedirectedTo) {
  Sharing mine(api(), api().login(kSecondCustomerPhone, "user"));
  // The code is created with an allowed address and changed by SQL afterwards, which gets past the
  // check at creation. What is tested is the second check, made when the link is opened.
  const std::string id = mine.create(new_code("后来被改的码"))["id"];
  // Stored before the rule, or a host since taken off the list.
  database().exec("UPDATE share_codes SET video_url = 'https://evil.example/phish' WHERE id = '" +
                  id + "'");
  auto r = mine.scan(id, kIphone);
  ASSERT_TRUE(r);
  // The code still exists, so the page says that it is unavailable for now, unlike the expiry page
  // of a deleted code.
  EXPECT_EQ(r->status, 404);
  EXPECT_FALSE(r->has_header("Location"));
  EXPECT_NE(r->body.find("该转发二维码暂不可用"), std::string::npos) << r->body;
  // A scan that was not redirected is not counted.
  EXPECT_EQ(mine.codes()[0]["scanCount"], 0);
}

TEST_F(ReferralTest, ACustomerHoldsAtMostTheSettingsNumberOfLiveCodes) {
  start({{"LUMORA_SHARE_CODE_LIMIT", "3"}});
  database().exec("DELETE FROM user_features WHERE code = 'referral'");
  std::string token = api().login(kSecondCustomerPhone, "user");
  Sharing mine(api(), token);
  const std::string kFull = "转发二维码数量已达上限（3 个），请删除不再使用的二维码后再创建";
  // Ten at once: the count and the insert are one transaction, so three get through.
  std::vector<std::future<Answer>> sent;
  for (int i = 0; i < 10; ++i) {
    // Each task runs in a thread of its own with its own client, so the requests can overlap. `i`
    // is captured by value because the loop goes on changing it; the token is shared by reference
    // and outlives the tasks, which are all awaited below.
    sent.push_back(std::async(std::launch::async, [&, i] {
      Api own(server());
      return own.post("/api/share/codes", new_code("并发" + std::to_string(i)), token);
    }));
  }
  int made = 0;
  for (auto& f : sent) {
    Answer a = f.get();
    if (a.status == 201) {
      ++made;
    } else {
      // The seven requests beyond the limit have to fail with this exact message, not with some
      // other error caused by running at the same time.
      expect_error(a, 409, kFull);
    }
  }
  EXPECT_EQ(made, 3);
  json codes = mine.codes();
  ASSERT_EQ(codes.size(), 3u);
  expect_error(api().post("/api/share/codes", new_code("第四个"), token), 409, kFull);
  // The limit is per customer, and a deleted code frees its place.
  Sharing other(api(), api().login(kDirectCustomerPhone, "user"));
  // `create` expects a 201, so this line itself shows that another customer is not held back by
  // the full account.
  other.create(new_code("别人的码"));
  // Deleting one of the three makes room for exactly one more, so the count ends at 3 again.
  ASSERT_EQ(api().del("/api/share/codes/" + codes[0]["id"].get<std::string>(), token).status, 200);
  mine.create(new_code("删除后再建"));
  EXPECT_EQ(mine.codes().size(), 3u);
}

TEST_F(ReferralTest, ListsCarryPictureAddressesAndAPictureIsDrawnWhenAskedFor) {
  Sharing mine(api(), api().login(kSecondCustomerPhone, "user"));
  const std::string id = mine.create(new_code("按需二维码"))["id"];
  json listed = mine.codes();
  ASSERT_EQ(listed.size(), 1u);
  // The list names the address of the picture and does not contain the picture itself.
  EXPECT_EQ(listed[0]["qrCodeImage"], "/api/share/codes/" + id + "/qrcode");
  auto picture = api().raw().Get("/api/share/codes/" + id + "/qrcode");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->status, 200);
  std::filesystem::path png = data_dir() / "listed.png";
  std::ofstream(png, std::ios::binary) << picture->body;
  EXPECT_EQ(decode_qr(png), listed[0]["qrContent"].get<std::string>());
  // A deleted or unknown code has no picture.
  ASSERT_EQ(api().del("/api/share/codes/" + id, api().login(kSecondCustomerPhone, "user")).status,
            200);
  // Both ids answer 404 here, while the short link of a deleted code answers 410.
  for (const std::string& gone : {id, std::string("0123456789ab")}) {
    auto r = api().raw().Get("/api/share/codes/" + gone + "/qrcode");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 404);
    EXPECT_NE(r->body.find("转发二维码不存在"), std::string::npos) << r->body;
  }
}

// Checks three referral states for a customer, then follows one account of the agent through them.
// The order matters: the second customer must not sign in before the first look at the agent's
// list, or `registered` would never be seen.
TEST_F(ReferralTest, ReferralsAreTheAccountsOpenedOnTheCallersRecommendation) {
  std::string customer = api().login(kCustomerPhone, "user");
  Answer mine = api().get("/api/referral/users", customer);
  ASSERT_EQ(mine.status, 200) << mine.raw;
  std::map<std::string, std::string> by_user;
  for (const json& r : mine.body["data"]["list"]) by_user[r["referredUser"]] = r["status"];
  EXPECT_EQ(by_user, (std::map<std::string, std::string>{{"林小满（136****3001）", "active"},
                                                         {"周一帆（136****3002）", "registered"},
                                                         {"吴思琪（136****3003）", "pending"}}));

  // The agent opened both of its customers; the second has never signed in.
  std::string agent = api().login(kAgentPhone, "agent");
  // Asks the server anew on each call, so changes made between two calls show. The keys are phone
  // numbers with the middle four digits masked: 13800000004 becomes 138****0004. A missing account
  // reads as an empty status and fails the comparison.
  auto agent_view = [&] {
    std::map<std::string, std::string> out;
    Answer listed = api().get("/api/referral/users", agent);
    for (const json& r : listed.body["data"]["list"]) {
      out[r["phone"]] = r["status"];
    }
    return out;
  };
  EXPECT_EQ(agent_view()["138****0004"], "registered");
  // The token is not needed; the sign-in itself is what turns the account from `registered` to
  // `active`.
  api().login(kSecondCustomerPhone, "user");
  EXPECT_EQ(agent_view()["138****0004"], "active");
  // A disabled account is listed as `pending` even though it has signed in before.
  database().exec("UPDATE users SET status = 'disabled' WHERE phone = '13800000004'");
  EXPECT_EQ(agent_view()["138****0004"], "pending");
  EXPECT_EQ(agent_view().count("136****3001"), 0u)
      << "the customer's referrals are not the agent's";
  // The direct customer was opened by the administrator and referred nobody.
  EXPECT_TRUE(api()
                  .get("/api/referral/users", api().login(kDirectCustomerPhone, "user"))
                  .body["data"]["list"]
                  .empty());
}

}  // namespace
}  // namespace lumora::test
