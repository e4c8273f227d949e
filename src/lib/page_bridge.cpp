// Decoding bridge messages, routing them to commands or services, and answering each once.
#include "lib/page_bridge.hpp"

#include <sodium.h>

#include <array>

#include "lib/page_services.hpp"

namespace lumora {

std::string PageBridge::answer(const CommandResult& result) {
  OrderedJson envelope =
      result ? OrderedJson{{"ok", true}, {"value", *result}}
             : OrderedJson{
                   {"ok", false}, {"error", result.error().message}, {"code", result.error().code}};
  // Replacement instead of an exception for text that is not UTF-8.
  return envelope.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

namespace {

std::unexpected<CommandError> refuse(std::string_view code, std::string text) {
  return std::unexpected<CommandError>(CommandError(code, std::move(text)));
}

// A missing member and one of another type both read as "", so {"token": 5} is compared as an
// empty text.
std::string string_member(const Json& object, const char* name) {
  auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void PageBridge::handle(const std::string& message, Reply reply) const {
  Json request = Json::parse(message, nullptr, false);
  if (request.is_discarded() || !request.is_object() || string_member(request, "token") != token_) {
    return reply(answer(refuse(host_error::kForbidden, "forbidden")));
  }
  const std::string kind = string_member(request, "kind");
  if (kind == "invoke") {
    std::string command = string_member(request, "cmd");
    Json args = request.contains("args") ? request["args"] : Json::object();
    bool taken = registry_.dispatch(command, std::move(args),
                                    [reply](CommandResult result) { reply(answer(result)); });
    if (!taken) reply(answer(refuse(host_error::kUnknownCommand, unknown_command_error(command))));
    return;
  }
  if (kind == "event" && !string_member(request, "name").empty()) {
    // One window: a target names it ("main") or no one.
    if (request.contains("target") && string_member(request, "target") != "main") {
      return reply(answer(fail("未找到事件目标: " + string_member(request, "target"))));
    }
    if (emit_)
      emit_(string_member(request, "name"),
            request.contains("payload") ? request["payload"] : Json());
    return reply(answer(OrderedJson()));
  }
  if (kind == "service" && services_) {
    std::string service = string_member(request, "service");
    std::string op = string_member(request, "op");
    if (auto granted = check_page_permission(service, op); !granted)
      return reply(answer(refuse(host_error::kPermissionDenied, granted.error())));
    Json args =
        request.contains("args") && request["args"].is_object() ? request["args"] : Json::object();
    return services_(service, op, args,
                     [reply](Result<OrderedJson> result) { reply(answer(result)); });
  }
  reply(answer(fail("unsupported request: " + kind)));
}

std::string make_bridge_token() {
  std::array<unsigned char, 32> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  // Two hex digits per byte and the closing zero: 2 * 32 + 1 = 65.
  std::array<char, 65> hex{};
  sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
  return std::string(hex.data());
}

}  // namespace lumora
