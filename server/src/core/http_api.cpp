// The router and the envelope: authentication, access checks, body and paging decoding.
#include "core/http_api.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <exception>
#include <memory>

#include "core/app.hpp"
#include "core/feature_gate.hpp"
#include "core/json_text.hpp"
#include "core/multipart.hpp"
#include "core/security.hpp"

namespace lumora::platform {
namespace {

// Takes a request from its headers to a JSON answer. Routes::screen judges it by its head alone
// and says whether check_sign_in must pass as well; Routes::dispatch then runs the first
// registered route whose method and pattern match. Handlers registered through Router run behind
// Router::run, which checks session, role and feature gate in that order unless the route is open.
// They return a Reply, which the registering wrapper turns into the success or error envelope.
// Body, paging and field readers report bad input as values, while exceptions are caught in
// dispatch and become a 500.
constexpr const char* kJson = "application/json; charset=utf-8";

// Empty text is not a number here, and a sign fails, whereas to_int alone would accept "-5".
bool is_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::int64_t> to_int(std::string_view text) {
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Without the end test "12a" would read as 12. Empty text and values beyond 64 bits set `ec`.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool iequals_prefix(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // The casts are needed because tolower is undefined for negative char values.
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

// Resolves the bearer token to its session and user with a single query, looking the session up by
// the token's digest. A missing, expired or revoked session and a frozen account are 401; a
// database failure is a server error, so callers can tell the two apart.
std::expected<AuthUser, ApiError> authenticate(const httplib::Request& req, Connection& db,
                                               std::int64_t now) {
  std::string header = req.get_header_value("Authorization");
  if (!iequals_prefix(header, "Bearer ")) return refuse(401, "未登录，请先登录");
  // 7 is the length of "Bearer ", which the test above has matched.
  std::string token = header.substr(7);
  while (!token.empty() && token.front() == ' ') token.erase(token.begin());
  while (!token.empty() && token.back() == ' ') token.pop_back();
  if (token.empty()) return refuse(401, "未登录，请先登录");

  auto stmt = db.prepare(
      "SELECT s.id, u.id, u.role, u.phone, u.name, u.agent_id, u.status"
      " FROM sessions s JOIN users u ON u.id = s.user_id"
      " WHERE s.token_hash = ? AND s.revoked_at IS NULL AND s.expires_at > ?");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, digest(token)).bind(2, now);
  auto row = stmt->step();
  if (!row) return server_error(row.error());
  if (!*row) return refuse(401, "登录已过期，请重新登录");
  // Tested outside the WHERE clause, where a frozen account would be indistinguishable from an
  // expired session.
  if (stmt->text(6) != "active") {
    return refuse(401, "账号已被冻结，请联系管理员");
  }
  auto role = parse_role(stmt->text(2));
  if (!role) return server_error("unknown role in users table");
  AuthUser user;
  user.session_id = stmt->int64(0);
  user.id = stmt->int64(1);
  user.role = *role;
  user.phone = stmt->text(3);
  user.name = stmt->text(4);
  user.agent_id = stmt->optional_int64(5);
  return user;
}

std::string type_name(const json& value) {
  if (value.is_string()) return "string";
  if (value.is_boolean()) return "boolean";
  if (value.is_number()) return "number";
  return "other";
}

void write_answer(httplib::Response& res, Answer answer) {
  json body = {{"success", true},
               {"code", 200},
               {"message", std::move(answer.message)},
               {"data", std::move(answer.data)}};
  // Merged after the envelope's own members, so a key in `top` such as "message" or "data"
  // replaces the one set above.
  for (auto& [key, value] : answer.top.items()) body[key] = std::move(value);
  res.status = answer.status;
  res.set_content(body.dump(), kJson);
}

void write_error(httplib::Response& res, int status, std::string_view message) {
  // `error` repeats the text for pages that read it instead of `message`.
  json body = {{"success", false},
               {"code", status},
               {"message", message},
               {"error", message},
               {"data", nullptr}};
  res.status = status;
  res.set_content(body.dump(), kJson);
}

// The one place where failures are logged and answered.
void write_failure(const httplib::Request& req, httplib::Response& res, const ApiError& error) {
  // Server failures are logged with their detail while the client sees only the message. A refusal
  // that carries no detail leaves no log line.
  if (error.status >= 500) {
    spdlog::error("{} {} failed ({}): {}", req.method, req.path, error.status,
                  error.detail.empty() ? error.message : error.detail);
  } else if (!error.detail.empty()) {
    spdlog::warn("{} {} refused ({}): {}", req.method, req.path, error.status, error.detail);
  }
  write_error(res, error.status, error.message.empty() ? kServerErrorText : error.message);
}

}  // namespace

std::string_view role_name(Role role) {
  switch (role) {
    case Role::Admin:
      return "admin";
    case Role::Agent:
      return "agent";
    case Role::Customer:
      return "customer";
  }
  return "customer";
}

std::optional<Role> parse_role(std::string_view text) {
  if (text == "admin") return Role::Admin;
  if (text == "agent") return Role::Agent;
  if (text == "customer") return Role::Customer;
  return std::nullopt;
}

bool Access::allows(Role role) const {
  // Access that is not open and has an empty role list admits nobody.
  return open_ || std::find(roles_.begin(), roles_.end(), role) != roles_.end();
}

Connection& Ctx::db() {
  // The first call takes a connection from the pool and later calls reuse it, so the sign-in check
  // and the handler share one. An open route that never asks for the database holds none.
  if (!lease_) lease_.emplace(app.pool->acquire());
  return **lease_;
}

std::int64_t Ctx::id_param(std::size_t index) const {
  // Match 0 is the whole path, so the first captured id has index 1. A missing group, text that is
  // no number and an overflow all read as 0.
  if (req.matches.size() <= index) return 0;
  return to_int(req.matches[index].str()).value_or(0);
}

std::int64_t Ctx::now() const { return app.clock->seconds(); }

ApiResult<Page> read_page(const httplib::Request& req, std::int64_t default_size) {
  Page page;
  page.size = default_size;
  if (auto text = query(req, "page")) {
    auto value = to_int(*text);
    // The bound keeps row offsets small: a million pages of 1000 rows is 10^9, far inside 64 bits.
    if (!value || *value < 1 || *value > 1000000) return refuse(400, "分页参数 page 无效");
    page.page = *value;
  }
  if (auto text = query(req, "pageSize")) {
    auto value = to_int(*text);
    if (!value || *value < 1) return refuse(400, "分页参数 pageSize 无效");
    // An oversized page is cut to 1000 rather than refused, so the size reported back may be
    // smaller than the one requested.
    page.size = std::min<std::int64_t>(*value, 1000);
  }
  return page;
}

Answer paged(json list, const Page& page, std::int64_t total) {
  // Rounds up: 41 rows at 20 a page give (41 + 19) / 20 = 3 pages. `page.size` must be positive,
  // or the division fails.
  std::int64_t pages = total == 0 ? 0 : (total + page.size - 1) / page.size;
  Answer out = answer(
      {{"list", std::move(list)}, {"total", total}, {"page", page.page}, {"pageSize", page.size}});
  out.top["pagination"] = {
      {"page", page.page}, {"pageSize", page.size}, {"total", total}, {"totalPages", pages}};
  return out;
}

// Whatever a handler reads from a body, no text in it holds control characters other than
// line breaks and tabs (Fields narrow that further for one-line members).
static std::string control_problem(const json& value, const std::string& key) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    // With SIZE_MAX as the limit the length test cannot fail, which leaves only the control
    // characters to find.
    return text_problem(text, lines(SIZE_MAX), key.c_str(), "字段");
  }
  if (value.is_object()) {
    for (const auto& [member, inner] : value.items()) {
      if (auto problem = control_problem(inner, member); !problem.empty()) return problem;
    }
  } else if (value.is_array()) {
    // Elements are checked under their array's key, so a refusal names the nearest enclosing
    // member.
    for (const auto& inner : value) {
      if (auto problem = control_problem(inner, key); !problem.empty()) return problem;
    }
  }
  return {};
}

static bool is_json_type(std::string_view type) {
  // Drops parameters such as "; charset=utf-8". With no semicolon, find gives npos and substr
  // keeps the whole text.
  type = type.substr(0, type.find(';'));
  while (!type.empty() && type.back() == ' ') type.remove_suffix(1);
  // 16 is the length of "application/json"; the prefix test alone would also accept
  // "application/jsonp".
  return iequals_prefix(type, "application/json") && type.size() == 16;
}

ApiResult<json> parse_body(const httplib::Request& req) {
  // Multipart parts never reach `body`, so they are caught by their type, not their text.
  if (req.is_multipart_form_data()) return refuse(415, kJsonOnlyText);
  std::string_view text = req.body;
  if (!text.empty() && !is_json_type(req.get_header_value("Content-Type"))) {
    return refuse(415, kJsonOnlyText);
  }
  // A blank body counts as an empty object, so a handler without required fields accepts it and
  // others report the missing field by name.
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return json::object();
  // Refused before a value is built: no handler, copy or dump ever sees a deep one.
  if (json_too_deep(text)) return refuse(400, kMalformedBodyText);
  // The last argument turns exceptions off, so malformed text comes back as a discarded value.
  json body = json::parse(text, nullptr, false);
  if (body.is_discarded()) return refuse(400, "请求数据不是有效的 JSON");
  if (!body.is_object()) return refuse(400, "请求数据必须是 JSON 对象");
  if (auto problem = control_problem(body, "body"); !problem.empty()) return refuse(400, problem);
  return body;
}

namespace {

// The code point starting at `text[i]` (the parser has checked the UTF-8), and its length.
std::pair<char32_t, std::size_t> code_point(std::string_view text, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  // A sequence cut short uses up the rest of the text, so the caller's loop still advances and
  // ends.
  if (i + length > text.size()) return {0xFFFD, text.size() - i};
  // Keeps the lead byte's payload bits; each further byte adds six. For E4 BD A0 the mask is 0x3F
  // >> 2 = 0x0F, leaving 4, and the loop goes through 0x13D to 0x4F60.
  char32_t value = lead & (0x3F >> (length - 1));
  for (std::size_t k = 1; k < length; ++k) value = (value << 6) | (byte(i + k) & 0x3F);
  return {value, length};
}

// The upper range is DEL and the C1 controls. A C1 control takes two bytes in UTF-8, and its
// second byte also occurs inside ordinary characters, so this has to be asked of code points, not
// bytes.
bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }
bool is_line_break_or_tab(char32_t c) { return c == '\n' || c == '\r' || c == '\t'; }

}  // namespace

std::string text_problem(std::string_view text, const TextRule& rule, const char* key,
                         const char* label) {
  // Counts code points, not bytes: two Chinese characters of three bytes each count as 2.
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size();) {
    auto [c, length] = code_point(text, i);
    i += length;
    ++count;
    if (!is_control(c)) continue;
    if (is_line_break_or_tab(c)) {
      if (rule.multiline) continue;
      return std::string(label) + "（" + key + "）不能包含换行或制表符";
    }
    return std::string(label) + "（" + key + "）不能包含控制字符";
  }
  // The full count is known only after the loop, so a text that is both too long and holds a
  // forbidden character is reported for the character.
  if (count > rule.max_chars) {
    return std::string(label) + "不能超过" + std::to_string(rule.max_chars) + "个字符";
  }
  return {};
}

// A problem goes to `reject` and empty text is returned. The empty result alone does not prove a
// refusal, because a member holding "" passes and returns the same. An explicit null counts as
// missing.
std::string Fields::text(const char* key, const char* label, TextRule rule) {
  if (!body_.contains(key) || body_.at(key).is_null()) {
    reject(std::string("缺少必填字段：") + label + "（" + key + "）");
    return {};
  }
  const json& value = body_.at(key);
  if (!value.is_string()) {
    reject(std::string(label) + "（" + key + "）应为文本，实际为 " + type_name(value));
    return {};
  }
  const auto& text = value.get_ref<const std::string&>();
  if (auto problem = text_problem(text, rule, key, label); !problem.empty()) {
    reject(std::move(problem));
    return {};
  }
  return text;
}

// A member that is present but faulty comes back as an engaged, empty string, with its problem
// passed to `reject`; nullopt is not the sign of an error.
std::optional<std::string> Fields::optional_text(const char* key, const char* label,
                                                 TextRule rule) {
  if (!has(key)) return std::nullopt;
  return text(key, label, rule);
}

std::optional<std::int64_t> Fields::optional_integer(const char* key, const char* label) {
  if (!has(key)) return std::nullopt;
  const json& value = body_.at(key);
  // The JSON library keeps large positive numbers unsigned, and reading one above INT64_MAX as
  // signed would wrap it to a negative value.
  if (value.is_number_unsigned() &&
      value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
    reject(std::string(label) + "（" + key + "）超出范围");
    return std::nullopt;
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  // Form fields often arrive as digit strings.
  if (value.is_string() && is_digits(value.get<std::string>())) {
    // Digits beyond 64 bits make to_int fail and drop to the rejection below. A string such as
    // "-5" ends there too, although the number -5 is accepted.
    if (auto number = to_int(value.get<std::string>())) return number;
  }
  reject(std::string(label) + "（" + key + "）应为整数");
  return std::nullopt;
}

std::optional<bool> Fields::optional_flag(const char* key, const char* label) {
  if (!has(key)) return std::nullopt;
  const json& value = body_.at(key);
  if (value.is_boolean()) return value.get<bool>();
  // Compared whole: 4294967296 read as an int would be 0.
  if (value.is_number_unsigned() && value.get<std::uint64_t>() <= 1) {
    return value.get<std::uint64_t>() == 1;
  }
  // is_number_integer holds for signed and unsigned values alike, hence the second test. The
  // parser stores non-negative numbers unsigned, so a parsed value here is a negative one, which
  // is refused, or -0.
  if (value.is_number_integer() && !value.is_number_unsigned()) {
    auto number = value.get<std::int64_t>();
    if (number == 0 || number == 1) return number == 1;
  }
  reject(std::string(label) + "（" + key + "）应为布尔值");
  return std::nullopt;
}

std::optional<std::string> query(const httplib::Request& req, const char* key) {
  if (!req.has_param(key)) return std::nullopt;
  std::string value = req.get_param_value(key);
  // A parameter sent without a value counts as absent, so "?page=" takes the default instead of
  // being refused.
  if (value.empty()) return std::nullopt;
  return value;
}

// Has three outcomes: an absent parameter is a success holding nothing, a positive number is a
// success holding the id, and anything else is a 400. Callers must test the result first and the
// optional inside it second.
ApiResult<std::optional<std::int64_t>> query_id(const httplib::Request& req, const char* key) {
  auto text = query(req, key);
  if (!text) return std::optional<std::int64_t>();
  auto value = to_int(*text);
  if (!value || *value < 1) return refuse(400, std::string("参数 ") + key + " 无效");
  return std::optional<std::int64_t>(*value);
}

bool origin_allowed(std::string_view origin) {
  if (origin == "lumora://app") return true;
  for (std::string_view host :
       {std::string_view("http://127.0.0.1"), std::string_view("http://localhost")}) {
    if (origin.substr(0, host.size()) != host) continue;
    // Only a port may follow the host name. A longer name that merely begins with "localhost"
    // leaves a rest such as ".other", whose first character is not a colon, and is refused.
    std::string_view rest = origin.substr(host.size());
    if (rest.empty()) return true;
    if (rest.front() != ':') return false;
    std::string_view port = rest.substr(1);
    if (!is_digits(port) || port.size() > 5) return false;
    auto number = to_int(port);
    return number && *number >= 1 && *number <= 65535;
  }
  return false;
}

std::string request_host(const httplib::Request& req) {
  std::string host = req.get_header_value("Host");
  auto close = host.find(']');
  auto colon = host.rfind(':');
  // A bracketed IPv6 host contains colons of its own. In "[::1]:8080" the last colon lies after
  // the bracket and starts the port; in "[::1]" it lies before, and the host is kept whole.
  if (colon != std::string::npos && (close == std::string::npos || colon > close)) {
    host.resize(colon);
  }
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return host;
}

void BodyLimits::allow(const std::string& pattern, std::size_t limit) {
  large_.emplace_back(std::regex(pattern), limit);
}

std::size_t BodyLimits::limit_for(const std::string& method, const std::string& path) const {
  // Only POST can have a raised limit, as uploads are registered for that method alone; other
  // methods on the same path keep the ordinary one. The first matching pattern decides.
  if (method == "POST") {
    for (const auto& [pattern, limit] : large_) {
      if (std::regex_match(path, pattern)) return limit;
    }
  }
  return ordinary_;
}

std::size_t BodyLimits::largest() const {
  std::size_t out = ordinary_;
  for (const auto& item : large_) out = std::max(out, item.second);
  return out;
}

Routes::Plain Router::wrap(Access access, Handler handler) {
  // The router only lives while routes are registered; the handlers keep the app itself.
  return [&app = app_, access = std::move(access), handler = std::move(handler)](
             const httplib::Request& req, httplib::Response& res) {
    // The Ctx lives until the answer is written and keeps its leased connection that long.
    Ctx ctx(req, res, app);
    Reply reply = run(ctx, access, handler);
    if (!reply) return write_failure(req, res, reply.error());
    // `written` marks a handler that filled the response itself; writing the envelope then would
    // overwrite its work.
    if (!reply->written) write_answer(res, std::move(*reply));
  };
}

void Router::upload(const std::string& pattern, Access access, std::size_t max_body,
                    UploadHandler handler) {
  // The limit and the route are registered under the same pattern. Without the raised limit,
  // screening would answer 413 to any body above the ordinary size before this handler could run.
  app_.body_limits.allow(pattern, max_body);
  routes_.add_upload(pattern,
                     [&app = app_, access = std::move(access), handler = std::move(handler)](
                         const httplib::Request& req, httplib::Response& res,
                         const httplib::ContentReader& reader) {
                       Ctx ctx(req, res, app);
                       // Must be set before `run`, because the handler takes the body through it.
                       ctx.reader = &reader;
                       Reply reply = run(ctx, access, handler);
                       if (!reply) return write_failure(req, res, reply.error());
                       if (!reply->written) write_answer(res, std::move(*reply));
                     });
}

Reply Router::run(Ctx& ctx, const Access& access, const Handler& handler) {
  // An open route skips every check, so its handler finds `ctx.user` unset even when the request
  // carries a token.
  if (!access.is_open()) {
    LUMORA_TRY(user, authenticate(ctx.req, ctx.db(), ctx.now()));
    if (!access.allows(user->role)) return refuse(403, "没有权限访问");
    LUMORA_TRY(gate, ctx.app.gates.check(ctx.db(), *user, ctx.req.path));
    // Comes last because the role and gate checks still read `user`, which is moved from here.
    ctx.user = std::move(*user);
  }
  return handler(ctx);
}

// Routes added here answer HEAD as well, since dispatch looks that method up as GET.
void Router::get(const std::string& pattern, Access access, Handler handler) {
  routes_.add("GET", pattern, wrap(std::move(access), std::move(handler)));
}
void Router::post(const std::string& pattern, Access access, Handler handler) {
  routes_.add("POST", pattern, wrap(std::move(access), std::move(handler)));
}
void Router::put(const std::string& pattern, Access access, Handler handler) {
  routes_.add("PUT", pattern, wrap(std::move(access), std::move(handler)));
}
void Router::patch(const std::string& pattern, Access access, Handler handler) {
  routes_.add("PATCH", pattern, wrap(std::move(access), std::move(handler)));
}
void Router::del(const std::string& pattern, Access access, Handler handler) {
  routes_.add("DELETE", pattern, wrap(std::move(access), std::move(handler)));
}

namespace {

// The Host header names this server: a loopback name, the listening address or a public host,
// with at most a numeric port. Anything else could reach an address built from it.
std::optional<ApiError> check_host(const httplib::Request& req, const Settings& settings) {
  // get_header_value reads a single entry, so with two Host lines it would be unclear which one
  // counts.
  if (req.get_header_value_count("Host") > 1) return ApiError{400, "请求的主机名无效"};
  std::string value = req.get_header_value("Host");
  auto close = value.find(']');
  // For a bracketed IPv6 host the search starts at the bracket, past the address's own colons. An
  // unbracketed "::1" yields ":1" as its port and is refused.
  auto colon = value.find(':', close == std::string::npos ? 0 : close);
  if (colon != std::string::npos) {
    std::string_view port = std::string_view(value).substr(colon + 1);
    auto number = is_digits(port) && port.size() <= 5 ? to_int(port) : std::nullopt;
    if (!number || *number < 1 || *number > 65535) return ApiError{400, "请求的主机名无效"};
  }
  std::string host = request_host(req);
  if (host.empty()) return ApiError{421, "请求的主机名无效"};
  std::string listening = settings.host;
  for (char& c : listening) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // An IPv6 listening address gets the brackets it has in a Host header, so "::1" is compared as
  // "[::1]".
  if (listening.find(':') != std::string::npos) listening = "[" + listening + "]";
  if (host == listening || host == "localhost") return std::nullopt;
  // Compared exactly with a lower-cased host that has lost its port, so the configured names must
  // be lower case and carry no port.
  if (std::find(settings.public_hosts.begin(), settings.public_hosts.end(), host) !=
      settings.public_hosts.end()) {
    return std::nullopt;
  }
  // A page of another site reaching us through its own host name (DNS rebinding).
  return ApiError{421, "请求的主机名无效"};
}

bool is_multipart_type(std::string_view type) {
  return iequals_prefix(type, "multipart/form-data");
}

bool sends_body(const std::string& method) {
  return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
}

// Checks made on the request line and headers alone, before any of the body is read; a large
// body's sign-in is left to `check_sign_in`.
std::optional<ApiError> admit(const httplib::Request& req, const App& app, bool& needs_sign_in) {
  // The host check applies to every method, so it stands before the early returns for OPTIONS and
  // for methods that send no body.
  if (auto refused = check_host(req, app.settings)) return refused;
  if (req.method == "OPTIONS") return std::nullopt;
  if (!sends_body(req.method)) return std::nullopt;
  // Only bodies of a declared length are taken.
  if (req.has_header("Transfer-Encoding")) {
    return ApiError{411, "请求需要注明内容长度（Content-Length）"};
  }
  if (!req.has_header("Content-Length")) {
    // A DELETE without a length counts as having no body; POST, PUT and PATCH must state one, even
    // if it is 0.
    if (req.method == "DELETE") return std::nullopt;
    return ApiError{411, "请求需要注明内容长度（Content-Length）"};
  }
  if (req.get_header_value_count("Content-Length") > 1) return ApiError{400, "请求格式错误"};
  std::string length_text = req.get_header_value("Content-Length");
  // is_digits refuses signs and blanks before the conversion, and a number beyond 64 bits makes
  // to_int fail; both end as a 400.
  auto length = is_digits(length_text) ? to_int(length_text) : std::nullopt;
  if (!length || *length < 0) return ApiError{400, "请求格式错误"};
  if (*length == 0) return std::nullopt;
  auto size = static_cast<std::size_t>(*length);
  if (size > app.body_limits.limit_for(req.method, req.path)) {
    return ApiError{413, "请求内容过大"};
  }
  std::string type = req.get_header_value("Content-Type");
  if (!is_json_type(type) && !is_multipart_type(type)) return ApiError{415, kJsonOnlyText};
  // Only signed-in callers may make the server take in a large body.
  needs_sign_in = size > app.body_limits.ordinary();
  return std::nullopt;
}

void set_cors(const httplib::Request& req, httplib::Response& res) {
  std::string origin = req.get_header_value("Origin");
  if (origin.empty() || !origin_allowed(origin)) return;
  // The caller's own origin is echoed, so the answer differs by origin and Vary keeps a cache from
  // serving it to another one.
  res.set_header("Access-Control-Allow-Origin", origin);
  res.set_header("Vary", "Origin");
}

// Multipart bodies of ordinary routes (small files, such as the service QR code) arrive whole;
// their parts are handed to the handler as `req.files`, as before.
bool read_form_parts(httplib::Request& req) {
  std::string body = std::move(req.body);
  // A moved-from string has an unspecified value, so it is emptied explicitly.
  req.body.clear();
  httplib::MultipartFormData current;
  bool ok = read_multipart(
      req.get_header_value("Content-Type"),
      [&](const httplib::ContentReceiver& receiver) { return receiver(body.data(), body.size()); },
      [&](const httplib::MultipartFormData& part) {
        // The header of a new part shows that the previous one is complete, which is when that one
        // is stored. Parts without a name are dropped.
        if (!current.name.empty()) req.files.emplace(current.name, std::move(current));
        current = part;
        return true;
      },
      [&](const char* data, std::size_t size) {
        current.content.append(data, size);
        return true;
      });
  // No further header follows the last part, so it is stored here.
  if (!current.name.empty()) req.files.emplace(current.name, std::move(current));
  return ok;
}

}  // namespace

httplib::Response Routes::refusal(int status, std::string_view message) {
  httplib::Response res;
  write_error(res, status, message);
  return res;
}

void Routes::add(std::string method, const std::string& pattern, Plain handler) {
  // Exactly one of the two handlers is set in a Route, and dispatch tells the kinds apart by that.
  // Routes are tried in the order they were added, so an earlier pattern wins over a later one
  // that also matches.
  routes_.push_back(Route{std::move(method), std::regex(pattern), std::move(handler), nullptr});
}

void Routes::add_upload(const std::string& pattern, Streaming handler) {
  routes_.push_back(Route{"POST", std::regex(pattern), nullptr, std::move(handler)});
}

Routes::Screening Routes::screen(const httplib::Request& req) const {
  Screening out;
  bool needs_sign_in = false;
  if (auto refused = admit(req, app_, needs_sign_in)) {
    if (!refused->detail.empty()) {
      spdlog::warn("{} {} refused ({}): {}", req.method, req.path, refused->status,
                   refused->detail);
    }
    out.answer = refusal(refused->status, refused->message);
    // The body has not been read; on a connection kept open its bytes would be taken for the next
    // request.
    out.close = true;
    return out;
  }
  if (req.method == "OPTIONS") {
    httplib::Response res;
    set_cors(req, res);
    // Present only if set_cors accepted the origin. Any other origin still gets the 204 but no
    // permission headers, so the browser blocks the actual call.
    if (res.has_header("Access-Control-Allow-Origin")) {
      res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, PATCH, DELETE, OPTIONS");
      res.set_header("Access-Control-Allow-Headers",
                     "Authorization, Content-Type, Accept, x-user-id");
      res.set_header("Access-Control-Max-Age", "600");
    }
    res.status = 204;
    out.answer = std::move(res);
    // A preflight carries no body; one that does cannot be told from the next request.
    out.close = req.has_header("Transfer-Encoding") ||
                (req.has_header("Content-Length") && req.get_header_value("Content-Length") != "0");
    return out;
  }
  out.needs_sign_in = needs_sign_in;
  if (std::string length = req.get_header_value("Content-Length"); is_digits(length)) {
    out.length = static_cast<std::size_t>(to_int(length).value_or(0));
  }
  // Routes that take no body are bounded too.
  if (out.length > app_.body_limits.limit_for(req.method, req.path)) {
    out.answer = refusal(413, "请求内容过大");
    out.close = true;
  }
  if (req.method == "POST") {
    for (const auto& route : routes_) {
      // Any POST whose path belongs to a streaming route is marked, whatever the size of its body.
      if (route.streaming && std::regex_match(req.path, route.pattern)) out.spool = true;
    }
  }
  return out;
}

std::optional<httplib::Response> Routes::check_sign_in(const httplib::Request& req) const {
  // Checks identity only; role and feature gate wait for Router::run, which authenticates again.
  // The lease ends with this function, so no connection stays taken afterwards.
  auto lease = app_.pool->acquire();
  auto user = authenticate(req, *lease, app_.clock->seconds());
  if (user) return std::nullopt;
  return refusal(user.error().status, user.error().message);
}

void Routes::dispatch(httplib::Request& req, httplib::Response& res,
                      const httplib::ContentReader* reader) const {
  // Set before routing, so that error answers carry the headers too and a permitted page can read
  // them.
  set_cors(req, res);
  try {
    // When a reader is given, the parts are left for the streaming handler to pull, so only whole
    // bodies are split here.
    if (!reader && req.is_multipart_form_data() && !read_form_parts(req)) {
      write_error(res, 400, "请求格式错误");
      return;
    }
    // HEAD answers as GET does, without the body.
    const std::string& method = req.method == "HEAD" ? std::string("GET") : req.method;
    for (const auto& route : routes_) {
      // A successful match also fills `req.matches`, from which Ctx::id_param later takes its ids.
      if (route.method != method || !std::regex_match(req.path, req.matches, route.pattern)) {
        continue;
      }
      if (route.streaming) {
        // Stands in when a streaming route is reached without a reader: the handler then sees an
        // empty body that reads successfully.
        static const httplib::ContentReader nothing(
            [](const httplib::ContentReceiver&) { return true; },
            [](const httplib::MultipartContentHeader&, const httplib::ContentReceiver&) {
              return true;
            });
        route.streaming(req, res, reader ? *reader : nothing);
      } else {
        route.plain(req, res);
      }
      // -1 is the library's mark for a status not yet set; a handler that wrote its answer without
      // choosing one gets 200.
      if (res.status == -1) res.status = 200;
      return;
    }
    write_error(res, 404, "接口不存在");
  } catch (const std::exception& e) {
    // Discards whatever the handler had partly written. That removes the CORS headers as well, so
    // they are set again before the error is written.
    res = httplib::Response();
    set_cors(req, res);
    write_failure(req, res, ApiError{500, kServerErrorText, e.what()});
  } catch (...) {
    res = httplib::Response();
    set_cors(req, res);
    write_failure(req, res, ApiError{500, kServerErrorText, "unknown exception"});
  }
}

}  // namespace lumora::platform
