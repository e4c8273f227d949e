// The hand-over message of the single-instance guard, the same on every platform.
#include "platform/single_instance.hpp"

#include <nlohmann/json.hpp>

namespace lumora::desktop {

std::string second_start_line(const SecondStart& start) {
  nlohmann::json message = {{"args", start.args}, {"cwd", start.cwd}};
  // Indent -1 keeps the JSON on one line, and line breaks inside arguments are escaped, so the
  // final "\n" is the only one. Invalid UTF-8 is replaced instead of throwing.
  return message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

SecondStart parse_second_start(std::string_view line) {
  // Without exceptions, malformed input yields a discarded value, which is no object and so
  // returns an empty SecondStart.
  auto message = nlohmann::json::parse(line, nullptr, false);
  SecondStart start;
  if (!message.is_object()) return start;
  if (auto it = message.find("cwd"); it != message.end() && it->is_string()) start.cwd = *it;
  if (auto it = message.find("args"); it != message.end() && it->is_array()) {
    for (const auto& a : *it) {
      if (a.is_string()) start.args.push_back(a);
    }
  }
  return start;
}

}  // namespace lumora::desktop
