/*
 * Answers HTTP requests on a loopback port with scripted replies and records them, so that a test
 * can check afterwards what was sent. The constructor starts a thread that waits on two events,
 * one for new connections and one for the stop. For each connection the thread reads the whole
 * request, records it, asks the responder for a reply and sends that. The recorded list is shared
 * with the test's thread and guarded by a mutex. The destructor stops and joins the thread before
 * closing the handles it uses.
 */
#pragma once

// The chat-completions stand-in for the Windows tests: a small HTTP/1.1 server on
// 127.0.0.1 over Winsock, one connection at a time, each closed after its answer (the
// interface of the Linux stand-in, which runs on cpp-httplib).
#include <winsock2.h>

// After winsock2.h, which it builds on.
#include <ws2tcpip.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../ai_proxy/stand_in_types.hpp"

namespace lumora::testing {

// Winsock counts its startups per process, so each holder pairs one startup with one cleanup and a
// server and closed_port() can overlap.
class WinsockStartup {
 public:
  WinsockStartup() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  }
  ~WinsockStartup() { WSACleanup(); }
};

// send may take only part of the bytes: if it takes 4 of 10, the loop goes on with the remaining
// 6. False means the connection failed midway.
inline bool send_all(SOCKET s, std::string_view bytes) {
  while (!bytes.empty()) {
    int n = ::send(s, bytes.data(), static_cast<int>(bytes.size()), 0);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

inline std::string reason_of(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 302:
      return "Found";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 404:
      return "Not Found";
    case 429:
      return "Too Many Requests";
    case 500:
      return "Internal Server Error";
    // Other codes still get a phrase, so 503 gives the status line "HTTP/1.1 503 Status".
    default:
      return "Status";
  }
}

class StandInServer {
 public:
  using Responder = std::function<ScriptedReply(const RecordedRequest&)>;

  // The unnamed bool is accepted and ignored.
  explicit StandInServer(Responder responder, bool = false) : responder_(std::move(responder)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // The port was left at 0, which lets the system pick a free one; getsockname reads back which
    // it was.
    int length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    ::listen(listener_, 16);
    stop_ = WSACreateEvent();
    accept_ = WSACreateEvent();
    // This also makes the listener non-blocking, so an accept with nothing waiting returns at once
    // and the thread can still see the stop.
    WSAEventSelect(listener_, accept_, FD_ACCEPT);
    // Started last, because serve() uses the listener and both events straight away.
    thread_ = std::thread([this] { serve(); });
  }

  ~StandInServer() {
    // The stop is looked at only between connections, so a request being answered is finished
    // first. The join must come before the closing, as the thread still uses these handles.
    WSASetEvent(stop_);
    thread_.join();
    closesocket(listener_);
    WSACloseEvent(stop_);
    WSACloseEvent(accept_);
  }

  StandInServer(const StandInServer&) = delete;
  StandInServer& operator=(const StandInServer&) = delete;

  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }

  std::vector<RecordedRequest> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void serve() {
    WSAEVENT events[2] = {accept_, stop_};
    for (;;) {
      DWORD woke = WSAWaitForMultipleEvents(2, events, FALSE, WSA_INFINITE, FALSE);
      // Index 0 is the accept event; the stop or a failed wait ends the thread. With both events
      // set the lower index is reported, so a waiting connection goes first.
      if (woke != WSA_WAIT_EVENT_0) return;
      WSANETWORKEVENTS happened;
      // Resets the accept event, which would otherwise stay set and wake the loop without end. If
      // more connections wait, accept sets it again, so one accept per wake is enough.
      WSAEnumNetworkEvents(listener_, accept_, &happened);
      SOCKET client = ::accept(listener_, nullptr, nullptr);
      if (client == INVALID_SOCKET) continue;
      // Accepted sockets inherit the listener's event selection: make this one plain.
      WSAEventSelect(client, nullptr, 0);
      // Works only after the event selection is cleared; until then Winsock refuses to make the
      // socket blocking.
      u_long blocking = 0;
      ioctlsocket(client, FIONBIO, &blocking);
      answer(client);
      closesocket(client);
    }
  }

  // A connection that ends before its request is complete is dropped, with no record and no reply.
  void answer(SOCKET client) {
    std::string data;
    char buffer[8192];
    size_t head_end;
    while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
      int n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      data.append(buffer, static_cast<size_t>(n));
    }
    RecordedRequest request;
    std::string_view head(data.data(), head_end);
    size_t line_end = head.find("\r\n");
    std::string_view first = head.substr(0, line_end);
    request.method = std::string(first.substr(0, first.find(' ')));
    size_t path_start = first.find(' ') + 1;
    // In "POST /v1/x HTTP/1.1" the path starts at 5 and the next space is at 10, which leaves the
    // 5 characters "/v1/x".
    request.path = std::string(first.substr(path_start, first.find(' ', path_start) - path_start));
    size_t content_length = 0;
    // at stands on the CRLF before a header line, hence the + 2. The last line has no CRLF within
    // head, so it runs to the end of head and npos ends the loop.
    for (size_t at = line_end; at != std::string_view::npos && at < head.size();) {
      size_t next = head.find("\r\n", at + 2);
      std::string_view line =
          head.substr(at + 2, (next == std::string_view::npos ? head.size() : next) - at - 2);
      if (auto colon = line.find(':'); colon != std::string_view::npos) {
        std::string name(line.substr(0, colon));
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        request.headers.emplace(name, std::string(value));
        // Neither name sorting before the other means they are equal under HeaderNameLess.
        if (!HeaderNameLess{}(name, "Content-Length") &&
            !HeaderNameLess{}("Content-Length", name)) {
          content_length = std::stoul(std::string(value));
        }
      }
      at = next;
    }
    // Part of the body may have come with the head. Without a Content-Length the target is 0 and
    // nothing more is read.
    request.body = data.substr(head_end + 4);
    while (request.body.size() < content_length) {
      int n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.body.append(buffer, static_cast<size_t>(n));
    }
    {
      // Recorded before the reply goes out, so a client that has its answer finds the request in
      // requests(). The lock is released before the responder runs, which may therefore call
      // requests() itself.
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
    }
    ScriptedReply reply = responder_(request);
    // A larger announced length wins: 50 announced for a 10-byte body sends the header 50 and only
    // 10 bytes. A smaller one is ignored.
    size_t length =
        reply.announced_length > reply.body.size() ? reply.announced_length : reply.body.size();
    std::string out =
        "HTTP/1.1 " + std::to_string(reply.status) + " " + reason_of(reply.status) + "\r\n";
    out += "Content-Type: " + reply.content_type + "\r\n";
    out += "Content-Length: " + std::to_string(length) + "\r\n";
    for (const auto& [name, value] : reply.headers) out += name + ": " + value + "\r\n";
    out += "Connection: close\r\n\r\n";
    send_all(client, out);
    send_all(client, reply.body);  // a longer announced length breaks off here
    shutdown(client, SD_SEND);
  }

  // Declared first, so its cleanup runs after the other members are gone.
  WinsockStartup winsock_;
  Responder responder_;
  SOCKET listener_ = INVALID_SOCKET;
  WSAEVENT stop_;
  WSAEVENT accept_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<RecordedRequest> requests_;
};

// A loopback port that nothing listens on: bound without listening, then released.
inline int closed_port() {
  WinsockStartup winsock;
  SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  int length = sizeof address;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  // The port had to be read before this, while the socket was still bound; address keeps it.
  closesocket(s);
  return ntohs(address.sin_port);
}

}  // namespace lumora::testing
