// The HTTP API every area writes against: callers and roles, Ctx, answers, errors, the router.
#pragma once

#include <httplib.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "core/database.hpp"
#include "lib/result.hpp"

namespace lumora::platform {

using json = nlohmann::json;
struct App;

enum class Role { Admin, Agent, Customer };
std::string_view role_name(Role role);
std::optional<Role> parse_role(std::string_view text);

// The signed-in caller, known only from the bearer token (never from x-user-id).
struct AuthUser {
  std::int64_t id = 0;
  Role role = Role::Customer;
  std::string phone;
  std::string name;
  std::optional<std::int64_t> agent_id;
  std::int64_t session_id = 0;
};

// Who may call a route.
class Access {
 public:
  static Access open() { return Access(true, {}); }
  static Access signed_in() { return Access(false, {Role::Admin, Role::Agent, Role::Customer}); }
  static Access only(std::initializer_list<Role> roles) { return Access(false, roles); }
  bool is_open() const { return open_; }
  bool allows(Role role) const;

 private:
  Access(bool open, std::vector<Role> roles) : open_(open), roles_(std::move(roles)) {}
  bool open_;
  std::vector<Role> roles_;
};

// One request on its way through a handler.
class Ctx {
 public:
  Ctx(const httplib::Request& request, httplib::Response& response, App& app)
      : req(request), res(response), app(app) {}
  const httplib::Request& req;
  httplib::Response& res;
  App& app;
  std::optional<AuthUser> user;
  // Upload routes read their body themselves, after the caller is known.
  const httplib::ContentReader* reader = nullptr;

  Connection& db();
  const AuthUser& me() const { return *user; }
  // The numeric id captured by the route pattern.
  std::int64_t id_param(std::size_t index = 1) const;
  // Whole seconds since the epoch on the app's clock: the one time handlers read, so a test
  // that moves its clock moves every handler.
  std::int64_t now() const;

 private:
  std::optional<ConnectionPool::Lease> lease_;
};

// A refusal or failure on its way to the client. `message` is what the user reads; `detail`
// only reaches the log, so paths, SQL and library texts stay on this machine.
struct ApiError {
  int status = 500;
  std::string message;
  std::string detail;
};

// A handler's answer; the router wraps it in the envelope.
struct Answer {
  json data = nullptr;
  std::string message = "操作成功";
  int status = 200;
  // Members beside `data` at the top of the envelope (`pagination`, `valid`).
  json top = json::object();
  // The handler wrote a file or stream into the response itself.
  bool written = false;
};

using Reply = std::expected<Answer, ApiError>;
// A value a handler's helper produces, or the refusal the handler passes on.
template <class T>
using ApiResult = std::expected<T, ApiError>;
using Handler = std::function<Reply(Ctx&)>;

inline Answer answer(json data, std::string_view message = "操作成功", int status = 200) {
  return Answer{std::move(data), std::string(message), status, json::object(), false};
}
// For handlers that already set the body (files, streams).
inline Answer written() {
  Answer out;
  out.written = true;
  return out;
}
inline std::unexpected<ApiError> refuse(int status, std::string_view message,
                                        std::string detail = {}) {
  return std::unexpected(ApiError{status, std::string(message), std::move(detail)});
}
// A decoder's text failure is the caller's bad input: a 400 with that text.
template <class T>
ApiResult<T> bad_request(Result<T> decoded) {
  if (!decoded) return refuse(400, decoded.error());
  return std::move(*decoded);
}
inline constexpr const char* kServerErrorText = "服务器错误，请稍后重试";
// A failure the user cannot mend: a generic text for them, the detail for the log.
inline std::unexpected<ApiError> server_error(std::string detail) {
  return refuse(500, kServerErrorText, std::move(detail));
}

struct Page {
  std::int64_t page = 1;
  std::int64_t size = 20;
  std::int64_t offset() const { return (page - 1) * size; }
};
// A bad `page` or `pageSize` is a 400 with its Chinese text.
ApiResult<Page> read_page(const httplib::Request& req, std::int64_t default_size = 20);
// Paged lists: `data` holds `list`, `total`, `page` and `pageSize`; `pagination` repeats the
// numbers.
Answer paged(json list, const Page& page, std::int64_t total);

// Request bodies: a JSON object, else a 400 refusal with a Chinese message. A body of another
// content type is a 415 with kJsonOnlyText (a page elsewhere may post forms and plain text
// without a preflight, never JSON). A body nesting arrays or objects deeper than
// kJsonDepthLimit is refused with kMalformedBodyText.
ApiResult<json> parse_body(const httplib::Request& req);
inline constexpr const char* kMalformedBodyText = "请求内容格式错误";
inline constexpr const char* kJsonOnlyText = "请求内容类型必须为 application/json";

// What a text member may hold: at most `max_chars` characters (what a person counts, not
// bytes) and no control characters; `multiline` texts may also hold line breaks and tabs.
// A member read without a rule of its own may hold 2000 characters, line breaks and tabs
// included (the area's own check of an address or key then refuses blanks with its text).
struct TextRule {
  std::size_t max_chars = 2000;
  bool multiline = true;
};
// One line: names, titles, choices, codes, addresses.
constexpr TextRule line(std::size_t max_chars) { return {max_chars, false}; }
// Contents, descriptions, notes: line breaks and tabs allowed.
constexpr TextRule lines(std::size_t max_chars) { return {max_chars, true}; }
// The problem with `text` under `rule` for the member `key` shown as `label`, or an empty text.
std::string text_problem(std::string_view text, const TextRule& rule, const char* key,
                         const char* label);

// Reads members of a body, remembering the first problem. Every text is held to a rule: the
// one given, else TextRule's default.
class Fields {
 public:
  explicit Fields(const json& body) : body_(body) {}
  std::string text(const char* key, const char* label, TextRule rule = {});
  std::optional<std::string> optional_text(const char* key, const char* label, TextRule rule = {});
  std::optional<std::int64_t> optional_integer(const char* key, const char* label);
  std::optional<bool> optional_flag(const char* key, const char* label);
  bool has(const char* key) const { return body_.contains(key) && !body_.at(key).is_null(); }
  void reject(std::string message) {
    if (error_.empty()) error_ = std::move(message);
  }
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  // The first problem as the 400 refusal a handler passes on.
  std::unexpected<ApiError> refusal() const { return refuse(400, error_); }

 private:
  const json& body_;
  std::string error_;
};

// Query parameters: absent and empty are the same.
std::optional<std::string> query(const httplib::Request& req, const char* key);
// Absent is no id; anything but a positive whole number is a 400.
ApiResult<std::optional<std::int64_t>> query_id(const httplib::Request& req, const char* key);

bool origin_allowed(std::string_view origin);

// The host a request names (lower case, without the port), from its Host header.
std::string request_host(const httplib::Request& req);

// How large a body each route may send. Ordinary routes keep the small limit; upload routes
// add their own pattern and limit when they are registered. Read-only once routes are in.
class BodyLimits {
 public:
  explicit BodyLimits(std::size_t ordinary) : ordinary_(ordinary) {}
  void allow(const std::string& pattern, std::size_t limit);
  std::size_t limit_for(const std::string& method, const std::string& path) const;
  std::size_t ordinary() const { return ordinary_; }
  std::size_t largest() const;

 private:
  std::size_t ordinary_;
  std::vector<std::pair<std::regex, std::size_t>> large_;
};

// A handler of an upload route: `ctx.reader` streams the body; the caller is already known.
using UploadHandler = Handler;

// The route table the HTTP layer dispatches into, with the checks made before a body is read.
class Routes {
 public:
  using Plain = std::function<void(const httplib::Request&, httplib::Response&)>;
  using Streaming = std::function<void(const httplib::Request&, httplib::Response&,
                                       const httplib::ContentReader&)>;
  explicit Routes(App& app) : app_(app) {}
  void add(std::string method, const std::string& pattern, Plain handler);
  void add_upload(const std::string& pattern, Streaming handler);

  // What is known of a request once its headers are in and before its body is read.
  struct Screening {
    // Answered from the headers alone (a refusal or a preflight).
    std::optional<httplib::Response> answer;
    // The answer ends the connection: the body was never read.
    bool close = false;
    // The body may be large: only a signed-in caller may send it (see `check_sign_in`).
    bool needs_sign_in = false;
    // An upload route: the body goes to a scratch file, not into memory.
    bool spool = false;
    std::size_t length = 0;
  };
  // Host, preflight, length, content type: no database, so the event loop may call it.
  Screening screen(const httplib::Request& req) const;
  // The refusal for a large body from a caller who is not signed in; runs on a worker.
  std::optional<httplib::Response> check_sign_in(const httplib::Request& req) const;
  // Runs the matching handler (on a worker) once the whole request has arrived. `reader` is set
  // for upload routes and streams the spooled body.
  void dispatch(httplib::Request& req, httplib::Response& res,
                const httplib::ContentReader* reader) const;
  // The envelope of a refusal made by the HTTP layer itself (408, 503, malformed requests).
  static httplib::Response refusal(int status, std::string_view message);

 private:
  struct Route {
    std::string method;
    std::regex pattern;
    Plain plain;
    Streaming streaming;
  };
  App& app_;
  std::vector<Route> routes_;
};

// Registers handlers with their access rule; the rule is checked before the handler runs.
class Router {
 public:
  Router(Routes& routes, App& app) : routes_(routes), app_(app) {}
  void get(const std::string& pattern, Access access, Handler handler);
  void post(const std::string& pattern, Access access, Handler handler);
  void put(const std::string& pattern, Access access, Handler handler);
  void patch(const std::string& pattern, Access access, Handler handler);
  void del(const std::string& pattern, Access access, Handler handler);
  // A POST whose body may reach `max_body` bytes; the handler streams it through ctx.reader.
  void upload(const std::string& pattern, Access access, std::size_t max_body,
              UploadHandler handler);

 private:
  Routes::Plain wrap(Access access, Handler handler);
  static Reply run(Ctx& ctx, const Access& access, const Handler& handler);
  Routes& routes_;
  App& app_;
};

}  // namespace lumora::platform
