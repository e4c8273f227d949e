// Event loops, connection phases with their deadlines, and handlers run on workers.
#include "core/http_server.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/multipart.hpp"
#include "core/records.hpp"
#include "core/security.hpp"

namespace lumora::platform {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

namespace {

constexpr std::size_t kHeaderLimit = 32 * 1024;
constexpr std::size_t kChunk = 256 * 1024;
constexpr const char* kTimeoutText = "请求超时，请重试";
// Event loops, each on its own thread with its share of the connections: as many as there are
// worker threads (at least two). A loop whose only connection has a complete request runs the
// handler itself, which spares the trip to a worker and back (two thread wake-ups, most of a
// cheap request's time); at most all but one loop do so at a time, so new connections always
// find a loop that serves them.
int loop_count(const Settings& s) { return std::max(2, s.worker_threads); }
// Set in a loop's state while its thread runs a handler; the rest counts its connections.
constexpr int kRunning = 1 << 30;

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool feed_file(const std::filesystem::path& path, const httplib::ContentReceiver& receiver) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<char> buffer(64 * 1024);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    auto got = in.gcount();
    if (got > 0 && !receiver(buffer.data(), static_cast<std::size_t>(got))) return false;
  }
  return in.eof();
}

}  // namespace

// Open connections, in total and per client address.
class ConnectionCounts {
 public:
  enum class Taken { Yes, Full, ClientFull };
  Taken take(const std::string& address, const Settings::HttpLimits& limits) {
    std::lock_guard lock(mutex_);
    if (total_ >= limits.max_connections) return Taken::Full;
    int& mine = per_client_[address];
    if (mine >= limits.max_connections_per_client) return Taken::ClientFull;
    ++mine;
    ++total_;
    return Taken::Yes;
  }
  void give(const std::string& address) {
    std::lock_guard lock(mutex_);
    --total_;
    auto it = per_client_.find(address);
    if (it != per_client_.end() && --it->second <= 0) per_client_.erase(it);
  }

 private:
  std::mutex mutex_;
  int total_ = 0;
  std::unordered_map<std::string, int> per_client_;
};

struct Loop {
  // Before the context: connections that end when the context goes still count down here.
  std::atomic<int> state{0};
  asio::io_context context{1};
  std::thread thread;
};

struct HttpServer::Impl {
  Impl(const Settings& s, const Routes& r)
      : settings(s),
        limits(s.http),
        routes(r),
        workers(static_cast<std::size_t>(std::max(1, s.worker_threads))),
        acceptor(ioc),
        retry(ioc) {
    for (int i = 0; i < loop_count(s); ++i) loops.push_back(std::make_unique<Loop>());
  }
  const Settings& settings;
  const Settings::HttpLimits& limits;
  const Routes& routes;
  ConnectionCounts counts;
  std::filesystem::path spool_dir;
  std::atomic<bool> stopping{false};
  // Handlers running now; stop() waits for them.
  std::atomic<int> busy{0};
  std::mutex busy_mutex;
  std::condition_variable idle;
  asio::thread_pool workers;
  std::vector<std::unique_ptr<Loop>> loops;
  // Loops whose thread runs a handler now.
  std::atomic<int> loops_running{0};
  // The acceptor has a thread of its own: a loop busy with a handler never holds up accepting.
  asio::io_context ioc{1};
  tcp::acceptor acceptor;
  asio::steady_timer retry;
  std::thread accept_thread;

  void accept();
  // A loop for a new connection: the one with the fewest connections whose thread is free.
  Loop& place();
  // Whether this loop may run its connection's handler itself.
  bool try_run(Loop& loop);
  void end_run(Loop& loop);
};

// Counts a handler while it runs, so stopping waits for it.
class Busy {
 public:
  explicit Busy(HttpServer::Impl& server) : server_(server) { ++server_.busy; }
  ~Busy() {
    // Only a stopping server waits for the count; the lock orders this wake-up after its check.
    if (--server_.busy == 0 && server_.stopping) {
      std::lock_guard lock(server_.busy_mutex);
      server_.idle.notify_all();
    }
  }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  HttpServer::Impl& server_;
};

namespace {

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, HttpServer::Impl& server, Loop& loop, std::string address,
          bool counted)
      : socket_(std::move(socket)),
        timer_(socket_.get_executor()),
        server_(server),
        loop_(loop),
        address_(std::move(address)),
        counted_(counted) {
    error_code ignored;
    remote_port_ = socket_.remote_endpoint(ignored).port();
    auto local = socket_.local_endpoint(ignored);
    local_address_ = local.address().to_string();
    local_port_ = local.port();
    // Answers are first written directly; only what the socket cannot take waits in the loop.
    socket_.non_blocking(true, ignored);
  }
  ~Session() {
    loop_.state.fetch_sub(1);
    remove_spool();
    if (counted_) server_.counts.give(address_);
  }

  void start() { wait_request(); }
  tcp::socket::executor_type executor() { return socket_.get_executor(); }

  // A connection over a cap hears why and ends.
  void refuse(int status, std::string_view message) {
    send(std::make_shared<httplib::Response>(Routes::refusal(status, message)), true);
  }

 private:
  // One deadline at a time: when it passes, the pending operation is cancelled and its
  // handler sees `timed_out_`. Moving the deadline later touches no timer; the timer, when it
  // fires early, waits again for the deadline then current.
  void arm(std::chrono::steady_clock::duration limit) {
    timed_out_ = false;
    deadline_ = std::chrono::steady_clock::now() + limit;
    if (!timer_waiting_ || timer_.expiry() > deadline_) start_timer();
  }
  void disarm() { deadline_ = std::chrono::steady_clock::time_point::max(); }
  void start_timer() {
    timer_waiting_ = true;
    timer_.expires_at(deadline_);
    timer_.async_wait([self = shared_from_this()](error_code ec) {
      if (ec) return;  // moved sooner, or the connection ended
      self->timer_waiting_ = false;
      if (!self->socket_.is_open() ||
          self->deadline_ == std::chrono::steady_clock::time_point::max()) {
        return;
      }
      if (std::chrono::steady_clock::now() < self->deadline_) return self->start_timer();
      self->timed_out_ = true;
      error_code ignored;
      self->socket_.cancel(ignored);
    });
  }

  // Reading: bytes go into `buffer_` and the parser takes what it can from there, on this
  // thread, so a request whose bytes are all in costs no further trip through the loop.
  void wait_request() {
    head_.reset();
    if (buffer_.size() > 0) return parse_header();
    // The first bytes of the next request end the idle wait; the header deadline starts there.
    arm(server_.limits.idle_timeout);
    read_more([](Session& self) { self.parse_header(); });
  }

  // Reads what has arrived (at least a byte) and goes on with `next`; a read that ends early
  // (deadline, close, error) goes to `on_read_failed`.
  void read_more(void (*next)(Session&)) {
    socket_.async_read_some(buffer_.prepare(64 * 1024),
                            [self = shared_from_this(), next](error_code ec, std::size_t size) {
                              if (ec) return self->on_read_failed(ec);
                              self->buffer_.commit(size);
                              next(*self);
                            });
  }

  void on_read_failed(error_code ec) {
    bool timed_out = ec == asio::error::operation_aborted && timed_out_;
    disarm();
    // Nothing of a request yet: an idle or closed connection simply ends.
    bool started = head_.has_value() || text_.has_value() || file_.has_value();
    if (timed_out && started) return refuse(408, kTimeoutText);
    close();
  }

  void parse_header() {
    if (!head_) {
      head_.emplace();
      head_->header_limit(kHeaderLimit);
      // The route's limit is judged by the core once the headers are in.
      head_->body_limit(boost::none);
      arm(server_.limits.header_deadline);
    }
    error_code ec;
    buffer_.consume(head_->put(buffer_.data(), ec));
    if (ec == http::error::need_more) {
      return read_more([](Session& self) { self.parse_header(); });
    }
    disarm();
    on_header(ec);
  }

  void on_header(error_code ec) {
    if (ec) {
      if (ec == http::error::header_limit) return refuse(431, "请求头过大");
      return refuse(400, "请求格式错误");
    }
    build_request();
    auto screening = server_.routes.screen(request_);
    if (screening.answer) {
      return send(std::make_shared<httplib::Response>(std::move(*screening.answer)),
                  screening.close);
    }
    screening_ = screening;
    if (!screening.needs_sign_in) return read_body();
    // The token is checked in the database: on a worker, so this loop's other connections
    // go on meanwhile.
    auto queued = std::make_shared<Busy>(server_);
    asio::post(server_.workers, [self = shared_from_this(), queued] {
      auto refused = self->server_.routes.check_sign_in(self->request_);
      asio::post(self->socket_.get_executor(), [self, refused = std::move(refused)]() mutable {
        if (refused) {
          return self->send(std::make_shared<httplib::Response>(std::move(*refused)), true);
        }
        self->read_body();
      });
    });
  }

  void build_request() {
    const auto& head = head_->get();
    request_ = httplib::Request();
    request_.method = std::string(head.method_string());
    request_.target = std::string(head.target());
    request_.version = head.version() == 10 ? "HTTP/1.0" : "HTTP/1.1";
    auto query = request_.target.find('?');
    request_.path = httplib::detail::decode_url(request_.target.substr(0, query), false);
    if (query != std::string::npos) {
      httplib::detail::parse_query_text(request_.target.substr(query + 1), request_.params);
    }
    for (const auto& field : head) {
      request_.headers.emplace(std::string(field.name_string()), std::string(field.value()));
    }
    request_.remote_addr = address_;
    request_.remote_port = remote_port_;
    request_.local_addr = local_address_;
    request_.local_port = local_port_;
    keep_alive_ = head.keep_alive();
  }

  void read_body() {
    if (head_->is_done()) {
      head_.reset();
      return dispatch();
    }
    if (iequals(request_.get_header_value("Expect"), "100-continue")) {
      static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      arm(server_.limits.write_timeout);
      return asio::async_write(socket_, asio::buffer(kContinue),
                               [self = shared_from_this()](error_code ec, std::size_t) {
                                 self->disarm();
                                 if (ec) return self->close();
                                 self->receive_body();
                               });
    }
    receive_body();
  }

  void receive_body() {
    // The route's own limit was checked against the declared length; a body of a route that
    // takes none is bounded by the ordinary limit.
    std::size_t limit = std::max<std::size_t>(screening_.length, 1);
    auto rate = static_cast<std::size_t>(server_.limits.body_min_bytes_per_second);
    arm(server_.limits.body_deadline + std::chrono::milliseconds(screening_.length * 1000 / rate));
    if (screening_.spool) {
      spool_path_ = server_.spool_dir / (random_hex(16) + ".body");
      file_.emplace(std::move(*head_));
      file_->body_limit(limit);
      error_code ec;
      file_->get().body().open(spool_path_.c_str(), beast::file_mode::write, ec);
      if (ec) {
        spdlog::error("cannot spool a request body to {}: {}", spool_path_.string(), ec.message());
        return send(std::make_shared<httplib::Response>(Routes::refusal(500, kServerErrorText)),
                    true);
      }
    } else {
      text_.emplace(std::move(*head_));
      text_->body_limit(limit);
    }
    head_.reset();
    parse_body();
  }

  void parse_body() {
    error_code ec;
    bool done = false;
    while (buffer_.size() > 0 && !done && !ec) {
      if (file_) {
        buffer_.consume(file_->put(buffer_.data(), ec));
        done = file_->is_done();
      } else {
        buffer_.consume(text_->put(buffer_.data(), ec));
        done = text_->is_done();
      }
    }
    if (ec == http::error::need_more) ec = {};
    if (!done && !ec) return read_more([](Session& self) { self.parse_body(); });
    disarm();
    on_body(ec);
  }

  void on_body(error_code ec) {
    if (ec) {
      if (ec == http::error::body_limit) return refuse(413, "请求内容过大");
      return refuse(400, "请求格式错误");
    }
    if (text_) {
      request_.body = std::move(text_->get().body());
      text_.reset();
    }
    if (file_) {
      file_->get().body().close();
      file_.reset();
    }
    dispatch();
  }

  // The whole request is here: a handler runs it, on this loop's thread when this is the
  // loop's only connection, else on a worker.
  void dispatch() {
    if (server_.stopping) return refuse(503, "服务器正在停止，请稍后重试");
    if (server_.try_run(loop_)) {
      auto response = handle();
      server_.end_run(loop_);
      return send(response, !keep_alive_);
    }
    // Counted from now, so that stopping waits for a request still queued for a worker.
    auto queued = std::make_shared<Busy>(server_);
    asio::post(server_.workers, [self = shared_from_this(), queued] {
      auto response = self->handle();
      asio::post(self->socket_.get_executor(),
                 [self, response] { self->send(response, !self->keep_alive_); });
    });
  }

  std::shared_ptr<httplib::Response> handle() {
    Busy busy(server_);
    auto response = std::make_shared<httplib::Response>();
    if (spool_path_.empty()) {
      server_.routes.dispatch(request_, *response, nullptr);
      return response;
    }
    std::filesystem::path path = spool_path_;
    std::string type = request_.get_header_value("Content-Type");
    httplib::ContentReader reader(
        [path](httplib::ContentReceiver receiver) { return feed_file(path, receiver); },
        [path, type](httplib::MultipartContentHeader header, httplib::ContentReceiver receiver) {
          return read_multipart(
              type, [&path](const httplib::ContentReceiver& r) { return feed_file(path, r); },
              header, receiver);
        });
    server_.routes.dispatch(request_, *response, &reader);
    remove_spool();
    return response;
  }

  void remove_spool() {
    if (spool_path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove(spool_path_, ignored);
    spool_path_.clear();
  }

  // Writes the status line and headers, then the body or the provider's pieces.
  void send(std::shared_ptr<httplib::Response> response, bool close_after) {
    response_ = std::move(response);
    close_after_ = close_after || server_.stopping;
    auto& res = *response_;
    if (res.status < 100) res.status = 200;
    bool provided = static_cast<bool>(res.content_provider_);
    std::size_t length = provided ? res.content_length_ : res.body.size();
    body_begin_ = 0;
    body_end_ = length;
    if (res.status == 200 && request_.method == "GET" && request_.has_header("Range") &&
        (provided || !res.body.empty())) {
      apply_range(res, length);
    }
    bool head_only = request_.method == "HEAD" || res.status == 204 || res.status == 304;
    std::string& out = head_text_;
    out.clear();
    out += "HTTP/1.1 " + std::to_string(res.status) + " ";
    out += std::string(http::obsolete_reason(static_cast<http::status>(res.status)));
    out += "\r\n";
    for (const auto& [name, value] : res.headers) {
      if (iequals(name, "Content-Length") || iequals(name, "Connection")) continue;
      out += name + ": " + value + "\r\n";
    }
    if (res.status != 204 && res.status != 304) {
      out += "Content-Length: " + std::to_string(body_end_ - body_begin_) + "\r\n";
    }
    if (close_after_ || res.get_header_value("Connection") == "close") {
      close_after_ = true;
      out += "Connection: close\r\n";
    }
    out += "\r\n";
    provided_ = provided && !head_only && body_end_ > body_begin_;
    std::string_view body;
    if (!provided && !head_only) {
      body = std::string_view(res.body).substr(body_begin_, body_end_ - body_begin_);
    }
    // Small answers go out in one piece.
    if (body.size() <= 64 * 1024) {
      out.append(body);
      body = {};
    }
    // Most answers fit the socket's buffer at once: written here, they need no trip through
    // the loop; the rest waits for the socket under the write deadline.
    std::array<asio::const_buffer, 2> buffers{asio::buffer(out), asio::buffer(body)};
    error_code ec;
    std::size_t written = socket_.write_some(buffers, ec);
    if (ec && ec != asio::error::would_block && ec != asio::error::try_again) return close();
    if (ec) written = 0;
    std::size_t head_left = written < out.size() ? out.size() - written : 0;
    std::size_t body_skip = written > out.size() ? written - out.size() : 0;
    if (head_left == 0 && body_skip == body.size()) return after_head_written();
    buffers = {asio::buffer(out.data() + out.size() - head_left, head_left),
               asio::buffer(body.data() + body_skip, body.size() - body_skip)};
    arm(server_.limits.write_timeout);
    asio::async_write(socket_, buffers, [self = shared_from_this()](error_code ec, std::size_t) {
      self->disarm();
      if (ec) return self->close();
      self->after_head_written();
    });
  }

  void after_head_written() {
    if (provided_) return produce(body_begin_);
    sent();
  }

  // One satisfiable range is answered with 206; several, or one that cannot be read, get
  // the whole body.
  void apply_range(httplib::Response& res, std::size_t length) {
    httplib::Ranges ranges;
    if (!httplib::detail::parse_range_header(request_.get_header_value("Range"), ranges) ||
        ranges.size() != 1) {
      return;
    }
    auto [first, last] = ranges.front();
    std::size_t begin = 0;
    std::size_t end = 0;
    if (first == -1) {
      if (last <= 0) return;
      auto suffix = static_cast<std::size_t>(last);
      begin = length > suffix ? length - suffix : 0;
      end = length;
    } else {
      begin = static_cast<std::size_t>(first);
      end = last == -1 ? length : std::min(length, static_cast<std::size_t>(last) + 1);
    }
    if (begin >= length || begin >= end) {
      res.status = 416;
      res.set_header("Content-Range", "bytes */" + std::to_string(length));
      body_begin_ = body_end_ = 0;
      res.body.clear();
      res.content_provider_ = nullptr;
      return;
    }
    res.status = 206;
    res.set_header("Content-Range", "bytes " + std::to_string(begin) + "-" +
                                        std::to_string(end - 1) + "/" + std::to_string(length));
    body_begin_ = begin;
    body_end_ = end;
  }

  // A provider reads a file piece by piece; each piece is written before the next is read.
  void produce(std::size_t offset) {
    auto piece = std::make_shared<std::string>();
    bool ok = false;
    try {
      httplib::DataSink sink;
      sink.write = [&](const char* data, std::size_t size) {
        piece->append(data, size);
        return true;
      };
      sink.is_writable = [] { return true; };
      sink.done = [] {};
      std::size_t want = std::min(kChunk, body_end_ - offset);
      ok = response_->content_provider_(offset, want, sink) && !piece->empty();
      if (piece->size() > want) piece->resize(want);
    } catch (const std::exception& e) {
      spdlog::error("{} {} failed while answering: {}", request_.method, request_.path, e.what());
    }
    // A body cut short cannot be mended after its length went out: the connection ends.
    if (!ok) return close();
    arm(server_.limits.write_timeout);
    asio::async_write(socket_, asio::buffer(*piece),
                      [self = shared_from_this(), piece, offset](error_code ec, std::size_t) {
                        self->disarm();
                        if (ec) return self->close();
                        std::size_t next = offset + piece->size();
                        if (next < self->body_end_) return self->produce(next);
                        self->response_->content_provider_success_ = true;
                        self->sent();
                      });
  }

  void sent() {
    response_.reset();
    if (close_after_) return drain();
    wait_request();
  }

  // Ends the connection after an answer: the client may still be sending what we did not
  // read, and closing at once would reset the connection before it reads the answer. What it
  // sends is read and dropped until it closes or a short deadline passes.
  void drain() {
    error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    arm(std::min<std::chrono::steady_clock::duration>(server_.limits.idle_timeout,
                                                      std::chrono::seconds(2)));
    drain_some();
  }
  void drain_some() {
    if (!drain_buffer_) drain_buffer_ = std::make_unique<std::array<char, 16384>>();
    socket_.async_read_some(asio::buffer(*drain_buffer_),
                            [self = shared_from_this()](error_code ec, std::size_t) {
                              if (ec) {
                                self->disarm();
                                return self->close();
                              }
                              self->drain_some();
                            });
  }

  void close() {
    disarm();
    error_code ignored;
    socket_.close(ignored);
    timer_.cancel();
  }

  tcp::socket socket_;
  asio::steady_timer timer_;
  HttpServer::Impl& server_;
  Loop& loop_;
  std::string address_;
  int remote_port_ = -1;
  std::string local_address_;
  int local_port_ = -1;
  bool counted_;
  beast::flat_buffer buffer_;
  bool timed_out_ = false;
  bool timer_waiting_ = false;
  std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
  std::optional<http::request_parser<http::empty_body>> head_;
  std::optional<http::request_parser<http::string_body>> text_;
  std::optional<http::request_parser<http::file_body>> file_;
  Routes::Screening screening_;
  httplib::Request request_;
  bool keep_alive_ = true;
  std::filesystem::path spool_path_;
  std::shared_ptr<httplib::Response> response_;
  std::string head_text_;
  bool close_after_ = false;
  bool provided_ = false;
  std::size_t body_begin_ = 0;
  std::size_t body_end_ = 0;
  std::unique_ptr<std::array<char, 16384>> drain_buffer_;
};

}  // namespace

Loop& HttpServer::Impl::place() {
  while (true) {
    Loop* best = nullptr;
    int fewest = 0;
    for (auto& loop : loops) {
      int state = loop->state.load();
      if (state & kRunning) continue;
      if (!best || state < fewest) {
        best = loop.get();
        fewest = state;
      }
    }
    // Every loop busy only in a race with a handler's start: the least loaded one will do.
    if (!best) {
      best = loops.front().get();
      for (auto& loop : loops) {
        if ((loop->state.load() & ~kRunning) < (best->state.load() & ~kRunning)) best = loop.get();
      }
      best->state.fetch_add(1);
      return *best;
    }
    if (best->state.compare_exchange_weak(fewest, fewest + 1)) return *best;
  }
}

bool HttpServer::Impl::try_run(Loop& loop) {
  int running = loops_running.load();
  do {
    if (running >= static_cast<int>(loops.size()) - 1) return false;
  } while (!loops_running.compare_exchange_weak(running, running + 1));
  int alone = 1;
  if (loop.state.compare_exchange_strong(alone, 1 | kRunning)) return true;
  --loops_running;
  return false;
}

void HttpServer::Impl::end_run(Loop& loop) {
  loop.state.fetch_sub(kRunning);
  --loops_running;
}

void HttpServer::Impl::accept() {
  acceptor.async_accept(ioc, [this](error_code ec, tcp::socket accepted) {
    if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
    if (ec) {
      // Out of descriptors, most likely: try again shortly rather than spin.
      spdlog::warn("accept failed: {}", ec.message());
      retry.expires_after(std::chrono::milliseconds(50));
      retry.async_wait([this](error_code) {
        if (acceptor.is_open()) accept();
      });
      return;
    }
    error_code ignored;
    accepted.set_option(tcp::no_delay(true), ignored);
    auto remote = accepted.remote_endpoint(ignored);
    std::string address = remote.address().to_string();
    auto taken = counts.take(address, limits);
    Loop& loop = place();
    auto protocol = remote.protocol();
    tcp::socket socket(loop.context, protocol, accepted.release(ignored));
    auto session = std::make_shared<Session>(std::move(socket), *this, loop, address,
                                             taken == ConnectionCounts::Taken::Yes);
    asio::dispatch(session->executor(), [session, taken] {
      if (taken == ConnectionCounts::Taken::Full) {
        session->refuse(503, "服务器繁忙，请稍后重试");
      } else if (taken == ConnectionCounts::Taken::ClientFull) {
        session->refuse(429, "连接数过多，请稍后重试");
      } else {
        session->start();
      }
    });
    accept();
  });
}

HttpServer::HttpServer(const Settings& settings, const Routes& routes)
    : impl_(std::make_unique<Impl>(settings, routes)) {}

// Should stopping throw (no memory, a failed join), threads would outlive the server: ending the
// process then is the right outcome, so nothing is caught.
HttpServer::~HttpServer() { stop(); }  // NOLINT(bugprone-exception-escape)

Result<int> HttpServer::bind() {
  auto& s = impl_->settings;
  impl_->spool_dir = s.data_dir / "incoming";
  // Bodies of a crashed run are of no use to anyone.
  std::error_code ignored;
  std::filesystem::remove_all(impl_->spool_dir, ignored);
  if (auto ok = private_dir(impl_->spool_dir); !ok) return fail(ok.error());

  error_code ec;
  auto address = asio::ip::make_address(s.host, ec);
  if (ec) {
    // A name such as localhost: the first address it resolves to.
    tcp::resolver resolver(impl_->ioc);
    auto found = resolver.resolve(s.host, std::to_string(s.port), ec);
    if (ec || found.empty()) return fail("无法解析监听地址 " + s.host);
    address = found.begin()->endpoint().address();
  }
  tcp::endpoint endpoint(address, static_cast<unsigned short>(s.port));
  auto& acceptor = impl_->acceptor;
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    if (s.port == 0) return fail("无法监听 " + s.host + ":0");
    return fail("无法监听 " + s.host + ":" + std::to_string(s.port) + "（端口可能已被占用）");
  }
  return static_cast<int>(acceptor.local_endpoint().port());
}

void HttpServer::start() {
  impl_->accept();
  for (auto& loop : impl_->loops) {
    loop->thread = std::thread([&context = loop->context] {
      auto guard = asio::make_work_guard(context);
      context.run();
    });
  }
  impl_->accept_thread = std::thread([this] { impl_->ioc.run(); });
}

void HttpServer::stop() {
  if (impl_->stopping.exchange(true)) return;
  asio::post(impl_->ioc, [this] {
    error_code ignored;
    impl_->acceptor.close(ignored);
    impl_->retry.cancel();
  });
  // Handlers already running finish and answer; new requests hear 503.
  {
    std::unique_lock lock(impl_->busy_mutex);
    impl_->idle.wait(lock, [this] { return impl_->busy.load() == 0; });
  }
  impl_->ioc.stop();
  if (impl_->accept_thread.joinable()) impl_->accept_thread.join();
  for (auto& loop : impl_->loops) {
    loop->context.stop();
    if (loop->thread.joinable()) loop->thread.join();
  }
  impl_->workers.join();
}

}  // namespace lumora::platform
