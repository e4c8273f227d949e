// Referral sharing: forwarding codes with their short links, the scans they record, the share
// board, and the accounts a user referred.
#include "areas/referral/routes.hpp"

#include <spdlog/spdlog.h>

#include <span>
#include <string>

#include "areas/referral/board.hpp"
#include "areas/referral/links.hpp"
#include "areas/referral/store.hpp"
#include "core/app.hpp"
#include "core/http_api.hpp"
#include "core/qr.hpp"
#include "core/records.hpp"
#include "core/security.hpp"
#include "core/sort_order.hpp"
#include "core/stored.hpp"

namespace lumora::platform::referral {
namespace {

// The table has no CHECK on a code's platform, so the test in add_code against this list is what
// limits the values it stores.
constexpr const char* kPlatforms[] = {"douyin", "kuaishou", "xiaohongshu", "video"};
// The same values as the CHECK on `share_scans.status`. A state added only here would pass
// change_record and then be refused by the database.
constexpr const char* kStates[] = {"pending", "followed", "converted", "invalid", "no_response"};
constexpr std::size_t kMaxTitle = 100;

bool one_of(const std::string& value, std::span<const char* const> values) {
  for (const char* v : values) {
    if (value == v) return true;
  }
  return false;
}

// Where short links start: the operator's public origin, else the address this request used
// (the Host header has already been checked against the names this server answers to).
std::string link_origin(const Ctx& ctx) {
  if (!ctx.app.settings.public_origin.empty()) return ctx.app.settings.public_origin;
  return "http://" + ctx.req.get_header_value("Host");
}

// A scan within this many seconds of the same visitor's last scan of a code is not counted again.
constexpr std::int64_t kScanWindow = 60;

std::string short_link(const Ctx& ctx, const std::string& id) {
  return link_origin(ctx) + "/s/" + id;
}

// The QR picture is drawn only when its address is asked for, never for a whole list.
json code_json(const Ctx& ctx, const Code& c) {
  return json{{"id", c.id},
              {"title", c.title},
              {"platforms", json::array({c.platform})},
              {"videoUrl", c.video_url},
              {"qrContent", short_link(ctx, c.id)},
              // Without a public origin the short link opens only on this computer.
              {"publicOriginMissing", ctx.app.settings.public_origin.empty()},
              {"qrCodeImage", "/api/share/codes/" + c.id + "/qrcode"},
              {"scanCount", c.scans},
              {"directReferrals", c.visitors},
              {"createdAt", iso_time(c.created_at)}};
}

std::optional<std::string> given(const Ctx& ctx, const char* key) {
  auto value = query(ctx.req, key);
  return value && !value->empty() ? value : std::nullopt;
}

// The code list's sortable columns; the text only selects an entry.
constexpr SortColumn kCodeSort[] = {
    {"createdAt", "created"}, {"scans", "scans"}, {"visitors", "visitors"}};

Reply get_codes(Ctx& ctx) {
  LUMORA_TRY(page, read_page(ctx.req, 20));
  LUMORA_TRY(order, bad_request(order_by(given(ctx, "sort"), given(ctx, "order"), kCodeSort,
                                         "ORDER BY created DESC", "id")));
  CodeOrder o;
  o.by = order->starts_with("ORDER BY scans")      ? CodeSort::Scans
         : order->starts_with("ORDER BY visitors") ? CodeSort::Visitors
                                                   : CodeSort::Created;
  o.ascending = order->find(" ASC,") != std::string::npos;
  LUMORA_TRY(codes, stored(list_codes(ctx.db(), ctx.me().id, o, page->size, page->offset())));
  json list = json::array();
  for (const Code& c : codes->rows) list.push_back(code_json(ctx, c));
  return paged(std::move(list), *page, codes->total);
}

Reply add_code(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields f(*body);
  CodeInput in;
  in.title = trimmed(f.optional_text("title", "视频标题").value_or(""));
  in.video_url = trimmed(f.optional_text("videoUrl", "平台转发链接").value_or(""));
  if (f.failed()) return f.refusal();
  if (in.title.empty()) return refuse(400, "请输入视频标题");
  if (char_count(in.title) > kMaxTitle) return refuse(400, "视频标题不能超过 100 个字符");

  const json platforms = body->value("platforms", json());
  if (!platforms.is_array() || platforms.empty()) return refuse(400, "请选择平台");
  if (platforms.size() > 1) return refuse(400, "每个转发二维码只能选择一个平台");
  if (!platforms[0].is_string() || !one_of(platforms[0].get<std::string>(), kPlatforms)) {
    return refuse(400, "平台无效（可选 douyin、kuaishou、xiaohongshu、video）");
  }
  in.platform = platforms[0].get<std::string>();

  if (in.video_url.empty()) return refuse(400, "请粘贴平台的分享/转发链接");
  // What the platforms' share buttons copy is a sentence around the link; the link is taken.
  in.video_url = share_link_in(in.video_url);
  // The short link sends visitors there, so only a plain web address is taken.
  if (!is_web_address(in.video_url)) {
    return refuse(400, "平台转发链接必须是以 http:// 或 https:// 开头的网址");
  }
  // Scanners follow the link unasked, so it may lead only to the platforms' own sites.
  if (!platform_target(in.video_url, ctx.app.settings.share_target_hosts)) {
    return refuse(400, "平台转发链接必须是抖音、快手、小红书或视频号的分享链接");
  }

  const int limit = ctx.app.settings.share_code_limit;
  LUMORA_TRY(code, stored(insert_code_within(ctx.db(), ctx.me().id, in, ctx.now(), limit)));
  if (!*code) {
    return refuse(409, "转发二维码数量已达上限（" + std::to_string(limit) +
                           " 个），请删除不再使用的二维码后再创建");
  }
  return answer(code_json(ctx, **code), "转发二维码创建成功", 201);
}

// The picture of a live code's short link. Open like the link itself: it shows nothing the
// link does not, and an <img> or a download cannot send a bearer token.
Reply code_picture(Ctx& ctx) {
  LUMORA_TRY(target, stored(find_link(ctx.db(), ctx.req.matches[1].str())));
  if (!*target || !(*target)->live) return refuse(404, "转发二维码不存在");
  auto picture = qr::png(short_link(ctx, (*target)->code_id));
  if (!picture) return server_error("qr picture of " + (*target)->code_id + ": " + picture.error());
  ctx.res.set_header("Cache-Control", "private, max-age=300");
  ctx.res.set_header("X-Content-Type-Options", "nosniff");
  ctx.res.set_content(*picture, "image/png");
  return written();
}

Reply remove_code(Ctx& ctx) {
  return answer_if_found(delete_code(ctx.db(), ctx.me().id, ctx.req.matches[1].str(), ctx.now()),
                         "转发二维码不存在", answer(nullptr, "已删除"));
}

// Both visit times of a record are its scan time; the list sorts by either.
constexpr SortColumn kRecordSort[] = {{"lastVisit", "s.scanned_at"},
                                      {"firstVisit", "s.scanned_at"}};

Reply get_records(Ctx& ctx) {
  LUMORA_TRY(page, read_page(ctx.req, 20));
  LUMORA_TRY(order, bad_request(order_by(given(ctx, "sort"), given(ctx, "order"), kRecordSort,
                                         "ORDER BY s.scanned_at DESC", "s.id DESC")));
  RecordQuery q{given(ctx, "search"), given(ctx, "status"), order->ends_with("ASC, s.id DESC")};
  LUMORA_TRY(records, stored(list_records(ctx.db(), ctx.me().id, q, *page)));
  return paged(std::move(records->rows), *page, records->total);
}

Reply change_record(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields f(*body);
  std::string status = f.text("status", "跟进状态");
  if (f.failed()) return f.refusal();
  if (!one_of(status, kStates)) {
    return refuse(400, "跟进状态无效（可选 pending、followed、converted、invalid、no_response）");
  }
  return answer_if_found(
      set_record_status(ctx.db(), ctx.me().id, ctx.id_param(), status, ctx.now()), "分享记录不存在",
      answer({{"id", ctx.id_param()}, {"status", status}}, "已更新"));
}

Reply get_dashboard(Ctx& ctx) {
  std::string period = query(ctx.req, "period").value_or("week");
  auto days = period_days(period);
  if (!days) return refuse(400, "参数 period 无效（可选 week、month、quarter）");
  const std::int64_t now = ctx.now();
  LUMORA_TRY(links, stored(count_live_codes(ctx.db(), ctx.me().id)));
  LUMORA_TRY(scans, stored(scans_since(ctx.db(), ctx.me().id, period_start(*days, now))));
  return answer(board_figures(*scans, *links, *days, now));
}

Reply get_referrals(Ctx& ctx) {
  LUMORA_TRY(list, stored(list_referrals(ctx.db(), ctx.me().id)));
  auto total = static_cast<std::int64_t>(list->size());
  return answer({{"list", std::move(*list)}, {"total", total}});
}

// The short link itself: counts the scan and sends the visitor on to the video. The answer
// names nothing about the code's owner.
Reply open_link(Ctx& ctx) {
  ctx.res.set_header("Cache-Control", "no-store");
  ctx.res.set_header("Referrer-Policy", "no-referrer");
  LUMORA_TRY(target, stored(find_link(ctx.db(), ctx.req.matches[1].str())));
  if (!*target || !(*target)->live) {
    ctx.res.status = *target ? 410 : 404;
    ctx.res.set_content(expired_page(), "text/html; charset=utf-8");
    return written();
  }
  // Also for codes stored before the platforms' hosts were the rule, or since taken off the list.
  if (!platform_target((*target)->video_url, ctx.app.settings.share_target_hosts)) {
    ctx.res.status = 404;
    ctx.res.set_content(unavailable_page(), "text/html; charset=utf-8");
    return written();
  }

  auto visitor = visitor_from_cookie(ctx.req.get_header_value("Cookie"));
  // A scan counts once a minute per visitor and code: by its cookie, or without one by the client
  // address, so a client that drops its cookies cannot inflate the figures.
  std::string key = visitor ? std::string() : address_visitor(ctx.req.remote_addr);
  if (!visitor) {
    visitor = random_hex(16);
    std::string cookie = std::string(kVisitorCookie) + "=" + *visitor +
                         "; Path=/s; Max-Age=31536000; HttpOnly; SameSite=Lax";
    if (ctx.app.settings.public_origin.rfind("https://", 0) == 0) cookie += "; Secure";
    ctx.res.set_header("Set-Cookie", cookie);
  }
  Scan scan{(*target)->code_id, *visitor, device_kind(ctx.req.get_header_value("User-Agent")),
            ctx.now(), key};
  // A visitor still reaches the video when the count cannot be written.
  if (auto ok = record_scan(ctx.db(), **target, scan, kScanWindow); !ok) {
    spdlog::error("scan of {} not recorded: {}", scan.code_id, ok.error());
  }
  ctx.res.set_redirect((*target)->video_url, 302);
  return written();
}

}  // namespace

void register_routes(Router& router, App&) {
  // Each caller's own codes and records, whatever the role; another's answer 404.
  router.get("/api/share/dashboard", Access::signed_in(), get_dashboard);
  router.get("/api/share/codes", Access::signed_in(), get_codes);
  router.post("/api/share/codes", Access::signed_in(), add_code);
  router.del(R"(/api/share/codes/([0-9a-f]{1,32}))", Access::signed_in(), remove_code);
  router.get(R"(/api/share/codes/([0-9a-f]{1,32})/qrcode)", Access::open(), code_picture);
  router.get("/api/share/records", Access::signed_in(), get_records);
  router.put(R"(/api/share/records/(\d+)/status)", Access::signed_in(), change_record);
  router.get("/api/referral/users", Access::signed_in(), get_referrals);
  router.get(R"(/s/([0-9A-Za-z]{1,32}))", Access::open(), open_link);
}

}  // namespace lumora::platform::referral
