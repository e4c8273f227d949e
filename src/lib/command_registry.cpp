// Running a command on its own thread and answering the page once.
#include "lib/command_registry.hpp"

#include <exception>
#include <system_error>
#include <thread>

namespace lumora {

CommandRegistry::CommandRegistry()
    : start_([](std::function<void()> task) { std::thread(std::move(task)).detach(); }) {}

void CommandRegistry::add(std::string name, CommandBody body) {
  commands_.insert_or_assign(std::move(name), std::move(body));
}

bool CommandRegistry::dispatch(std::string_view name, Json args, CommandReply reply) const {
  auto it = commands_.find(std::string(name));
  if (it == commands_.end()) return false;
  // One thread per invocation: no queue and no limit, as a slow composition must
  // never hold back a chat request. The task owns copies of everything it reads.
  auto task = [body = it->second, command = it->first, args = std::move(args), state = state_,
               reply]() mutable {
    CommandCall call{command, args, std::move(state)};
    // A failure never leaves a command as an exception: it would end the whole host.
    CommandResult result = fail("命令 " + command + " 执行异常");
    try {
      result = body(call);
    } catch (const std::exception& e) {
      result = fail("命令 " + command + " 执行异常: " + e.what());
    }
    reply(std::move(result));
  };
  try {
    start_(std::move(task));
  } catch (const std::system_error& e) {
    // Out of threads: this command fails, the host carries on.
    reply(fail("命令 " + std::string(name) + " 无法启动: " + e.what()));
  }
  return true;
}

std::string missing_argument_error(std::string_view command, std::string_view parameter) {
  return "命令 " + std::string(command) + " 缺少参数 " + std::string(parameter);
}

std::string invalid_argument_error(std::string_view command, std::string_view parameter,
                                   std::string_view detail) {
  return "命令 " + std::string(command) + " 的参数 " + std::string(parameter) +
         " 无效: " + std::string(detail);
}

std::string unknown_command_error(std::string_view command) {
  return "未找到命令: " + std::string(command);
}

Result<std::shared_ptr<const AppState>> take_state(const CommandCall& call) {
  if (!call.state) return fail(missing_argument_error(call.command, "state"));
  return call.state;
}

}  // namespace lumora
