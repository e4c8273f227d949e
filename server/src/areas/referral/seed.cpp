// Demo data: the demo customer's forwarding codes with weeks of scans in every follow-up state,
// and accounts opened on its recommendation in each referral state.
#include "areas/referral/seed.hpp"

#include <array>
#include <string>
#include <vector>

#include "areas/referral/store.hpp"
#include "core/area.hpp"
#include "core/security.hpp"

namespace lumora::platform::referral {
namespace {

struct DemoCode {
  const char* title;
  const char* platform;
  const char* video_url;
  int weight;  // scans on a busy day
};

constexpr std::array<DemoCode, 4> kCodes{{
    {"新品发布会精彩回顾-抖音版", "douyin", "https://www.douyin.com/video/7312000000000000001", 6},
    {"门店探访vlog-快手版", "kuaishou", "https://www.kuaishou.com/short-video/3xdemo0000000001", 4},
    {"秋冬穿搭分享-小红书版", "xiaohongshu",
     "https://www.xiaohongshu.com/explore/64f000000000000000000001", 3},
    {"品牌故事短片-视频号版", "video", "https://channels.weixin.qq.com/web/pages/feed?id=demo0001",
     2},
}};

constexpr const char* kDevices[] = {"mobile", "mobile", "mobile", "tablet", "desktop"};
constexpr const char* kStates[] = {"pending", "pending", "followed",    "converted",
                                   "pending", "invalid", "no_response", "followed"};

struct DemoReferral {
  const char* phone;
  const char* name;
  const char* status;  // of the account
  bool signed_in;
};

constexpr std::array<DemoReferral, 3> kReferrals{{
    {"13600003001", "林小满", "active", true},
    {"13600003002", "周一帆", "active", false},
    {"13600003003", "吴思琪", "disabled", false},
}};

}  // namespace

Result<void> seed_demo(Connection& db, const DemoUsers& users) {
  constexpr std::int64_t kDay = 86400;
  std::vector<std::string> visitors;
  for (int i = 0; i < 24; ++i) visitors.push_back(random_hex(16));

  unsigned step = 0;
  for (std::size_t c = 0; c < kCodes.size(); ++c) {
    const DemoCode& demo = kCodes[c];
    auto code = insert_code(db, users.customer, {demo.title, demo.platform, demo.video_url},
                            users.now - (45 - static_cast<std::int64_t>(c) * 3) * kDay);
    if (!code) return fail(code.error());
    LinkTarget target{code->id, users.customer, demo.platform, demo.video_url, true};
    for (int back = 40; back >= 0; --back) {
      // A weekly rhythm with a busier last fortnight, different for every code.
      int n = (demo.weight * ((back + static_cast<int>(c)) % 7 + 1)) / 7 + (back < 14 ? 1 : 0);
      for (int k = 0; k < n; ++k, ++step) {
        Scan scan{code->id, visitors[(step * 7 + c) % visitors.size()], kDevices[step % 5],
                  users.now - back * kDay - (k * 3571 + 600) % (kDay / 2)};
        if (scan.at > users.now) scan.at = users.now;
        if (auto ok = insert_scan(db, target, scan); !ok) return fail(ok.error());
      }
    }
  }
  // Follow-up states spread over the records, so the tracking list shows each of them.
  auto spread = sql::all(
      db, "SELECT id FROM share_scans WHERE user_id = ? ORDER BY id",
      [](sql::Row& r) { return r.int64("id"); }, users.customer);
  if (!spread) return fail(spread.error());
  for (std::size_t i = 0; i < spread->size(); ++i) {
    const char* state = kStates[i % std::size(kStates)];
    if (std::string_view(state) == "pending") continue;
    if (auto ok = set_record_status(db, users.customer, (*spread)[i], state, users.now); !ok) {
      return fail(ok.error());
    }
  }

  // Accounts the demo agent opened on the demo customer's recommendation. They have no usable
  // password until an agent or administrator resets it.
  for (std::size_t i = 0; i < kReferrals.size(); ++i) {
    const DemoReferral& r = kReferrals[i];
    std::int64_t opened = users.now - static_cast<std::int64_t>(20 - i * 6) * kDay;
    auto id =
        sql::insert(db,
                    "INSERT INTO users (phone, name, email, company, role, status, agent_id,"
                    " referrer_id, password_hash, password_changed_at, created_at, updated_at)"
                    " VALUES (?, ?, '', '', 'customer', ?, ?, ?, '!', ?, ?, ?)",
                    r.phone, r.name, r.status, users.agent, users.customer, opened, opened, opened);
    if (!id) return fail(id.error());
    if (!r.signed_in) continue;
    auto logged = sql::exec(db,
                            "INSERT INTO login_logs (user_id, action, status, device, browser, os,"
                            " ip, location, created_at) VALUES (?, 'login', 'success', 'desktop',"
                            " 'Chrome', 'Windows', '127.0.0.1', '', ?)",
                            *id, opened + kDay);
    if (!logged) return fail(logged.error());
  }
  return {};
}

}  // namespace lumora::platform::referral
