// The demonstration platform's pages and connector: authorisation, posts, leads and replies.
#include "areas/social/demo_platform.hpp"

#include <array>
#include <cstdio>
#include <string>

#include "areas/social/demo_talent.hpp"
#include "areas/social/platforms.hpp"
#include "core/app.hpp"
#include "core/http_api.hpp"
#include "core/query.hpp"
#include "core/records.hpp"

namespace lumora::platform::social {
namespace {

// A number drawn from text, the same every time (generated names and people).
std::uint64_t mix(std::string_view text, std::uint64_t salt) {
  // The salt changes the starting value, so one text gives a different number for each salt.
  // Nothing random or stored goes in, which is why the same input gives the same result after a
  // restart.
  std::uint64_t h = 1469598103934665603ULL ^ salt;
  // Read as unsigned char, since a signed one would turn the bytes of Chinese text into negative
  // values and spread their sign over the upper bits.
  for (unsigned char c : text) {
    h ^= c;
    // The product wraps modulo 2^64, which is well defined for unsigned numbers. Multiplying after
    // each byte makes the order of the characters count.
    h *= 1099511628211ULL;
  }
  return h;
}

constexpr std::array<std::string_view, 16> kSurnames{
    "王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴", "徐", "孙", "马", "朱", "胡", "林"};
constexpr std::array<std::string_view, 16> kGiven{"小雨", "子涵", "浩然", "思琪", "梓萱", "俊杰",
                                                  "雅婷", "明轩", "欣怡", "志强", "晓东", "佳怡",
                                                  "宇航", "诗涵", "建国", "婉清"};
constexpr std::array<std::string_view, 6> kInterests{
    "想了解产品价格和套餐", "咨询代理合作方式",         "询问能否上门演示",
    "想要一份详细资料",     "关注了账号并点赞多条内容", "私信咨询售后服务"};

// The remainder picks the surname and the quotient the given name, so 256 pairs can come out. For
// n = 35, 35 % 16 = 3 gives 刘 and 35 / 16 = 2 gives 浩然: 刘浩然.
std::string person_name(std::uint64_t n) {
  return std::string(kSurnames[n % kSurnames.size()]) +
         std::string(kGiven[(n / kSurnames.size()) % kGiven.size()]);
}

// These three channels have a wording of their own; any other is taken as a platform id and named
// as that platform's comment section.
std::string channel_source(std::string_view channel) {
  if (channel == "wechat") return "微信私信";
  if (channel == "linkedin") return "LinkedIn 私信";
  if (channel == "other") return "官网留言";
  return std::string(platform_name(channel)) + "评论区";
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Works in a single pass over the input, so the ampersand of an entity just written is not escaped
// again. Bytes of multi-byte UTF-8 characters never equal one of these ASCII signs and pass
// through whole. Both quote signs are covered, so the result also fits inside an attribute.
std::string escape_html(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Escapes the title but inserts `body` as it is, because the body carries markup. Callers must
// therefore put every stored or outside value through escape_html before adding it.
Reply html_page(Ctx& ctx, int status, std::string_view title, const std::string& body) {
  std::string page =
      "<!doctype html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<title>" +
      escape_html(title) +
      "</title></head><body>"
      "<h1>" +
      escape_html(title) + "</h1>" + body + "</body></html>";
  ctx.res.status = status;
  // The same address answers differently once an attempt is used or has expired, so a browser must
  // not show a kept copy.
  ctx.res.set_header("Cache-Control", "no-store");
  ctx.res.set_content(page, "text/html; charset=utf-8");
  return written();
}

struct Pending {
  std::string platform;
  std::string status;
  std::int64_t expires_at = 0;
};

// An unknown reference gives an empty optional inside a successful result; a failed query gives an
// error. answer_scan turns the first into a 404 and the second into a server error.
Result<std::optional<Pending>> load_pending(Connection& db, const std::string& reference) {
  return sql::one(
      db, "SELECT platform, status, expires_at FROM sandbox_authorisations WHERE reference = ?",
      [](sql::Row& r) {
        return Pending{r.text("platform"), r.text("status"), r.int64("expires_at")};
      },
      reference);
}

// Opening the QR code's address is the scan and the confirmation in one.
Reply answer_scan(Ctx& ctx, bool confirm) {
  std::string reference = ctx.req.matches[1].str();
  auto pending = load_pending(ctx.db(), reference);
  if (!pending) return server_error(pending.error());
  if (!*pending) return html_page(ctx, 404, "二维码无效", "<p>该授权二维码不存在。</p>");
  const Pending& p = **pending;
  std::int64_t now = ctx.now();
  // Checked before the expiry, so a code that was answered in time still says it was used when it
  // is opened again much later.
  if (p.status != "waiting") {
    return html_page(ctx, 409, "二维码已使用", "<p>该授权二维码已处理，请回到电脑端查看结果。</p>");
  }
  // The second stored in expires_at itself still counts as valid. The check stands before the
  // choice below, so an expired code can be neither confirmed nor declined.
  if (now > p.expires_at) {
    return html_page(ctx, 410, "二维码已过期", "<p>请在电脑端重新发起授权。</p>");
  }
  std::string platform_label(platform_name(p.platform));
  if (!confirm) {
    // The status is tested again in the UPDATE because another request may have answered since the
    // row was read; the first answer stands.
    auto done =
        sql::exec(ctx.db(),
                  "UPDATE sandbox_authorisations SET status = 'declined' WHERE reference = ?"
                  " AND status = 'waiting'",
                  reference);
    if (!done) return server_error(done.error());
    return html_page(ctx, 200, "已拒绝授权",
                     "<p>" + escape_html(platform_label) + "（演示平台）的登录已拒绝。</p>");
  }
  // Drawn from the reference, so the account's number belongs to the attempt and needs no counter.
  std::uint64_t n = mix(reference, 7);
  char digits[8];
  // At most four digits and the closing zero byte, which fits the buffer; 42 is written as 0042.
  std::snprintf(digits, sizeof digits, "%04u", static_cast<unsigned>(n % 10000));
  std::string account = platform_label + "演示号" + digits;
  // Taken from this attempt's reference, so authorising again produces another uid. It also must
  // not be empty, as refresh_account reads an empty uid as a sign-in that no longer holds.
  std::string uid = "demo-" + reference.substr(0, 12);
  // Name and uid are written by the same statement that sets the status, so authorisation_state
  // cannot see a confirmed attempt without its account.
  auto done = sql::exec(ctx.db(),
                        "UPDATE sandbox_authorisations SET status = 'confirmed', account_name = ?,"
                        " account_uid = ? WHERE reference = ? AND status = 'waiting'",
                        account, uid, reference);
  if (!done) return server_error(done.error());
  return html_page(ctx, 200, "授权成功",
                   "<p>已登录 " + escape_html(platform_label) + "（演示平台）账号「" +
                       escape_html(account) + "」，请回到电脑端继续。</p>");
}

// Shows what post_comment stored, which is the comments with the outcome Sent; refused, limited
// and deleted ones never reach the table. The newest 200 are chosen by id, so posts made within
// one second keep their order.
Reply feed(Ctx& ctx) {
  struct Post {
    std::string platform, account, target, content;
    std::int64_t at;
  };
  auto posts =
      sql::all(ctx.db(),
               "SELECT platform, account_name, target_url, content, created_at FROM sandbox_feed"
               " ORDER BY id DESC LIMIT 200",
               [](sql::Row& r) {
                 return Post{r.text("platform"), r.text("account_name"), r.text("target_url"),
                             r.text("content"), r.int64("created_at")};
               });
  if (!posts) return server_error(posts.error());
  std::string body = "<p>演示平台上最近发布的评论（最新在前）。</p>";
  if (posts->empty()) body += "<p>暂无评论</p>";
  body += "<ol>";
  for (const auto& p : *posts) {
    // Every stored text is escaped here, since html_page takes the body as finished markup.
    body += "<li><strong>" + escape_html(std::string(platform_name(p.platform))) + " · " +
            escape_html(p.account) + "</strong> 评论 <code>" + escape_html(p.target) +
            "</code>：<span class=\"comment\">" + escape_html(p.content) + "</span> <time>" +
            iso_time(p.at) + "</time></li>";
  }
  body += "</ol>";
  return html_page(ctx, 200, "演示平台评论动态", body);
}

Reply talent_page(Ctx& ctx) {
  auto person = talent_by_reference(ctx.req.matches[1].str());
  if (!person) return html_page(ctx, 404, "候选人不存在", "<p>该候选人主页不存在。</p>");
  const Candidate& c = *person;
  // A reference is the platform id, a dash and a number, so "zhilian-12" gives "zhilian". The
  // platform's readable name is looked up from that part.
  std::string platform = c.reference.substr(0, c.reference.rfind('-'));
  // Escapes label and value in one place, so each line of the table below can pass plain text.
  auto row = [](std::string_view label, const std::string& value) {
    return "<tr><th>" + escape_html(label) + "</th><td>" + escape_html(value) + "</td></tr>";
  };
  std::string body = "<p>" + escape_html(std::string(platform_name(platform))) +
                     "（演示平台）候选人主页</p><table>" + row("求职意向", c.title) +
                     row("学历", c.education) + row("经验", c.experience) +
                     row("现居", c.location) +
                     row("期望薪资", std::to_string(c.expected_salary.value_or(0)) + "K") +
                     row("技能", c.skills) + row("简历摘要", c.resume) + "</table>";
  return html_page(ctx, 200, c.name, body);
}

}  // namespace

// Stores the attempt and returns the address for the QR code. Its path has to match the route in
// register_sandbox_routes, which accepts only 32 lowercase hex digits, so `reference` must have
// that form or the phone finds no page. The status is not given and comes from the column's
// default.
Result<AuthorisationStart> DemoPlatform::start_authorisation(Connection& db,
                                                             std::string_view platform,
                                                             std::string_view reference,
                                                             std::string_view origin,
                                                             std::int64_t now) {
  auto saved = sql::exec(db,
                         "INSERT INTO sandbox_authorisations (reference, platform, expires_at,"
                         " created_at) VALUES (?, ?, ?, ?)",
                         reference, platform, now + kDemoQrLifetimeSeconds, now);
  if (!saved) return fail(saved.error());
  return AuthorisationStart{std::string(origin) + "/sandbox/authorize/" + std::string(reference),
                            kDemoQrLifetimeSeconds};
}

// Only reads: the phone's answer is written by answer_scan, and this reports what the row says by
// now.
Result<AuthorisationCheck> DemoPlatform::authorisation_state(Connection& db,
                                                             std::string_view reference,
                                                             std::int64_t now) {
  struct Row {
    std::string status, account, uid;
    std::int64_t expires_at;
  };
  auto row = sql::one(
      db,
      "SELECT status, account_name, account_uid, expires_at FROM sandbox_authorisations"
      " WHERE reference = ?",
      [](sql::Row& r) {
        // Name and uid are filled in on confirmation only, so until then a null is read as empty
        // text.
        return Row{r.text("status"), r.optional_text("account_name").value_or(""),
                   r.optional_text("account_uid").value_or(""), r.int64("expires_at")};
      },
      reference);
  if (!row) return fail(row.error());
  // An unknown reference is reported as expired, so the caller needs no separate case for it.
  if (!*row) return AuthorisationCheck{AuthorisationState::Expired, {}, {}};
  const Row& r = **row;
  // The final states come before the clock, so a sign-in confirmed in time remains confirmed when
  // it is asked for after the deadline.
  if (r.status == "confirmed")
    return AuthorisationCheck{AuthorisationState::Confirmed, r.account, r.uid};
  if (r.status == "declined") return AuthorisationCheck{AuthorisationState::Declined, {}, {}};
  if (r.status == "cancelled") return AuthorisationCheck{AuthorisationState::Cancelled, {}, {}};
  // Expiry is worked out from the time and not written back; the row itself keeps its waiting
  // status.
  if (now > r.expires_at) return AuthorisationCheck{AuthorisationState::Expired, {}, {}};
  return AuthorisationCheck{AuthorisationState::Waiting, {}, {}};
}

// Touches a waiting attempt only. Cancelling one that was already confirmed or declined changes
// nothing and still succeeds.
Result<void> DemoPlatform::cancel_authorisation(Connection& db, std::string_view reference) {
  auto done = sql::exec(db,
                        "UPDATE sandbox_authorisations SET status = 'cancelled' WHERE reference = ?"
                        " AND status = 'waiting'",
                        reference);
  if (!done) return fail(done.error());
  return {};
}

Result<bool> DemoPlatform::refresh_account(Connection&, const AccountRef& account, std::int64_t) {
  // Demonstration sign-ins last until they are unbound.
  return !account.account_uid.empty();
}

// The outcome follows from a word in the target address, so each of the platform's answers can be
// brought about on purpose. The order decides when several occur: an address with both "limited"
// and "deleted" is Limited. A refusal is a successful Result with its outcome; an error means that
// the database failed.
Result<PostResult> DemoPlatform::post_comment(Connection& db, const AccountRef& account,
                                              std::string_view target_url, std::string_view text,
                                              std::int64_t now) {
  if (contains(target_url, "refused")) return PostResult{PostOutcome::Refused, "平台拒绝了该评论"};
  if (contains(target_url, "limited")) {
    return PostResult{PostOutcome::Limited, "评论已提交，但被平台限流不展示"};
  }
  if (contains(target_url, "deleted")) return PostResult{PostOutcome::Deleted, "评论已被平台删除"};
  auto saved = sql::exec(db,
                         "INSERT INTO sandbox_feed (platform, account_name, target_url, content,"
                         " created_at) VALUES (?, ?, ?, ?, ?)",
                         account.platform, account.account_name, target_url, text, now);
  if (!saved) return fail(saved.error());
  return PostResult{PostOutcome::Sent, "评论已发布"};
}

// Only the account's platform matters for the result, so two accounts on one platform find the
// same people.
Result<std::vector<Candidate>> DemoPlatform::search_candidates(Connection&,
                                                               const AccountRef& account,
                                                               const CandidateQuery& query) {
  return search_talent(account.platform, query);
}

Result<PostResult> DemoPlatform::message_candidate(Connection& db, const AccountRef& account,
                                                   std::string_view candidate_reference,
                                                   std::string_view text, std::int64_t now) {
  // Checked before anything is stored, so a refused message does not count as the first one.
  if (!talent_by_reference(candidate_reference)) {
    return PostResult{PostOutcome::Refused, "平台上找不到该候选人"};
  }
  // Only a first message gets an answer; later ones join the same conversation.
  auto earlier = sql::value<std::int64_t>(
      db,
      "SELECT COUNT(*) FROM sandbox_candidate_messages WHERE account_uid = ?"
      " AND candidate_reference = ?",
      account.account_uid, std::string(candidate_reference));
  if (!earlier) return fail(earlier.error());
  // The answer is settled when the message is sent and stored with the time at which it becomes
  // visible. Sent at 1000 with a delay of 60, it is hidden from candidate_reply at 1059 and
  // returned from 1060 on. The count is per account, so a second account that writes to the same
  // person has a first message of its own.
  std::optional<TalentReply> reply;
  if (earlier->value_or(0) == 0) reply = talent_reply(candidate_reference);
  // A later message leaves reply and reply_at NULL, which is how candidate_reply passes over it.
  auto saved = sql::exec(
      db,
      "INSERT INTO sandbox_candidate_messages (platform, account_uid,"
      " candidate_reference, content, reply, reply_at, created_at)"
      " VALUES (?, ?, ?, ?, ?, ?, ?)",
      account.platform, account.account_uid, std::string(candidate_reference), std::string(text),
      reply ? std::optional<std::string>(reply->text) : std::nullopt,
      reply ? std::optional<std::int64_t>(now + reply->delay_seconds) : std::nullopt, now);
  if (!saved) return fail(saved.error());
  return PostResult{PostOutcome::Sent, "私信已发送"};
}

Result<std::optional<CandidateReply>> DemoPlatform::candidate_reply(
    Connection& db, const AccountRef& account, std::string_view candidate_reference,
    std::int64_t now) {
  // Nothing is marked as read, so asking again returns the same answer; the caller has to notice
  // what it already has.
  return sql::one(
      db,
      "SELECT reply, reply_at FROM sandbox_candidate_messages WHERE account_uid = ?"
      " AND candidate_reference = ? AND reply_at IS NOT NULL AND reply_at <= ?"
      " ORDER BY reply_at LIMIT 1",
      [](sql::Row& r) {
        return CandidateReply{r.text("reply"), r.int64("reply_at")};
      },
      account.account_uid, std::string(candidate_reference), now);
}

Result<std::vector<LeadFound>> DemoPlatform::collect_leads(Connection&, std::string_view channel,
                                                           int count, std::int64_t serial) {
  std::vector<LeadFound> out;
  for (int i = 0; i < count; ++i) {
    // The serial is the salt, so one channel and serial give the same person each time. A call
    // uses serial up to serial + count - 1: with serial 10 and count 3 that is 10, 11 and 12, and
    // the next call should start at 13 or the same leads come back.
    std::uint64_t n = mix(std::string(channel), static_cast<std::uint64_t>(serial + i));
    LeadFound lead;
    lead.name = person_name(n);
    char phone[16];
    // "13" and nine zero-padded digits make 11 characters, which fits the buffer; a remainder of
    // 4321 gives 13000004321. Phone, email and notes each start from a different shift of n, so
    // they do not simply follow the name.
    std::snprintf(phone, sizeof phone, "13%09llu",
                  static_cast<unsigned long long>((n >> 4) % 1000000000ULL));
    lead.phone = phone;
    // Left empty for about two leads in three, so lists also show people without an email.
    if (n % 3 == 0) lead.email = "lead" + std::to_string((n >> 12) % 100000) + "@example.com";
    lead.source = channel_source(channel);
    lead.notes = std::string(kInterests[(n >> 20) % kInterests.size()]);
    out.push_back(std::move(lead));
  }
  return out;
}

// One instance, built on the first call and alive until the program ends, serves every platform,
// so callers may keep the reference. It can be shared because its methods keep their state in the
// database.
Connector& connector_for(std::string_view) {
  // No real platform connector is configured on this server.
  static DemoPlatform demo;
  return demo;
}

// The parentheses in the patterns supply matches[1], which answer_scan and talent_page read
// without checking it again. In the candidate route the inner group does not capture, so
// matches[1] is the whole reference, platform and number together. Another job platform needs its
// id added there before its people have a page.
void register_sandbox_routes(Router& router) {
  router.get(R"(/sandbox/authorize/([0-9a-f]{32}))", Access::open(),
             [](Ctx& ctx) { return answer_scan(ctx, true); });
  router.get(R"(/sandbox/authorize/([0-9a-f]{32})/decline)", Access::open(),
             [](Ctx& ctx) { return answer_scan(ctx, false); });
  router.get("/sandbox/feed", Access::open(), feed);
  router.get(R"(/sandbox/candidates/((?:bosszhipin|zhilian)-\d{1,12}))", Access::open(),
             talent_page);
}

}  // namespace lumora::platform::social
