// Serving the page's local videos over loopback HTTP, which the media player can read.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "lib/result.hpp"

typedef struct _SoupServer SoupServer;
typedef struct _SoupServerMessage SoupServerMessage;

namespace lumora::desktop {

// Shows the page videos the host wrote on this machine. The web view's media player
// cannot read custom schemes, so the files are served over HTTP on 127.0.0.1, under
// a per-run secret path, and only those `allowed` accepts. Byte ranges are answered,
// so a player can seek without reading the whole file. Runs on the UI thread.
class LocalMediaServer {
  struct Key {};

 public:
  using Allowed = std::function<bool(const std::filesystem::path& file)>;

  LocalMediaServer(Key, Allowed allowed, std::string secret);
  static Result<std::unique_ptr<LocalMediaServer>> start(Allowed allowed, std::string secret);
  ~LocalMediaServer();
  LocalMediaServer(const LocalMediaServer&) = delete;
  LocalMediaServer& operator=(const LocalMediaServer&) = delete;

  // "http://127.0.0.1:<port>/media/<secret>"; a file's address is this followed by
  // its absolute path, each segment percent-encoded.
  const std::string& base() const { return base_; }

 private:
  void answer(SoupServerMessage* msg);

  Allowed allowed_;
  std::string prefix_;  // "/media/<secret>"
  std::string base_;
  SoupServer* server_ = nullptr;  // owned
};

}  // namespace lumora::desktop
