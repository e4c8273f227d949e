// One statement per role instead of "(? IS NULL OR agent_id = ?)": such a filter hides the
// tenant from the planner (a whole-table scan for every agent) and leaves a parameter whose type
// a second SQL engine cannot infer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumora::platform {

// Calls `run(agent)` for one agent's rows, `run()` for everyone's: `run` is a generic lambda
// whose statement names the agent's `?` only when it is given one.
template <class Run>
auto for_scope(std::optional<std::int64_t> agent, Run&& run) {
  if (agent) return run(*agent);
  return run();
}

// `clause` when the statement is for one agent, else nothing.
inline std::string_view when_scoped(std::optional<std::int64_t> agent, std::string_view clause) {
  return agent ? clause : std::string_view();
}

}  // namespace lumora::platform
