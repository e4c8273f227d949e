// The UI-thread end of the page bridge: messages in, one answer each out.
#pragma once

#include <functional>
#include <string>

#include "lib/command_registry.hpp"

namespace lumora {

// Answers the messages that embedded pages send through the bridge script. Runs on the
// UI thread; each message is answered exactly once with {ok, value} or {ok: false, error, code}:
// the Chinese text to show and the stable code a page branches on.
class PageBridge {
 public:
  using Reply = std::function<void(std::string)>;
  using EventSink = std::function<void(const std::string& name, const Json& payload)>;
  // A granted service operation (window, dialog, opener); reply exactly once.
  using ServiceHandler =
      std::function<void(const std::string& service, const std::string& op, const Json& args,
                         std::function<void(Result<OrderedJson>)> reply)>;

  PageBridge(const CommandRegistry& registry, std::string token, EventSink emit,
             ServiceHandler services = {})
      : registry_(registry),
        token_(std::move(token)),
        emit_(std::move(emit)),
        services_(std::move(services)) {}

  void handle(const std::string& message, Reply reply) const;

  static std::string answer(const CommandResult& result);

 private:
  const CommandRegistry& registry_;
  std::string token_;
  EventSink emit_;
  ServiceHandler services_;
};

// A random token for one run of the host, so that only our own page script is heard.
std::string make_bridge_token();

}  // namespace lumora
