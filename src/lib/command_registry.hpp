// The registry of native commands the page invokes by name, with their calls and results.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

#include "lib/app_state.hpp"
#include "lib/command_error.hpp"
#include "lib/result.hpp"

namespace lumora {

using Json = nlohmann::json;
// Results keep their members in the order a command wrote them, as the page sees them.
using OrderedJson = nlohmann::ordered_json;

// What a command body sees: the invocation's argument object and, once the
// setup hook registered it, the shared state.
struct CommandCall {
  std::string_view command;
  const Json& args;
  std::shared_ptr<const AppState> state;  // null before setup
};

// A command's answer; a body that fails with a plain text fails with the generic code.
using CommandResult = std::expected<OrderedJson, CommandError>;
using CommandBody = std::function<CommandResult(const CommandCall&)>;
using CommandReply = std::function<void(CommandResult)>;

// Starts a command's task on a thread of its own; throws std::system_error when the system
// has no thread to give.
using TaskStarter = std::function<void(std::function<void()> task)>;

// The host's own commands. Filled once at start by the command modules, then only read.
class CommandRegistry {
 public:
  CommandRegistry();
  // Tests hand in their own starter to make the start fail.
  explicit CommandRegistry(TaskStarter start) : start_(std::move(start)) {}

  void add(std::string name, CommandBody body);

  // Set by the setup hook on the UI thread before any command is delivered.
  void set_state(std::shared_ptr<const AppState> state) { state_ = std::move(state); }

  // UI thread: matches the exact name and hands the call to a task of its own, so a
  // long command never delays another. False when the name is not in the table.
  bool dispatch(std::string_view name, Json args, CommandReply reply) const;

  bool contains(std::string_view name) const { return commands_.contains(std::string(name)); }

 private:
  std::unordered_map<std::string, CommandBody> commands_;
  std::shared_ptr<const AppState> state_;
  TaskStarter start_;
};

// The bridge's own argument errors; they name the parameter and the command.
std::string missing_argument_error(std::string_view command, std::string_view parameter);
std::string invalid_argument_error(std::string_view command, std::string_view parameter,
                                   std::string_view detail);
std::string unknown_command_error(std::string_view command);

// Reads the member `payload` and decodes it; a missing or undecodable member is the
// bridge's argument error, so the body never runs on it.
template <class T, class Decode>
Result<T> take_payload(const CommandCall& call, Decode&& decode) {
  auto it = call.args.find("payload");
  if (!call.args.is_object() || it == call.args.end()) {
    return fail(missing_argument_error(call.command, "payload"));
  }
  Result<T> decoded = decode(*it);
  if (!decoded) return fail(invalid_argument_error(call.command, "payload", decoded.error()));
  return decoded;
}

// The shared state, or the bridge's error naming `state` when it is not registered.
Result<std::shared_ptr<const AppState>> take_state(const CommandCall& call);

}  // namespace lumora
