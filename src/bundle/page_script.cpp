#include "bundle/page_script.hpp"

#include <nlohmann/json.hpp>

namespace lumora::bundle {
namespace {

// Placeholders are JSON values substituted as a whole, so no text can break out of them.
constexpr std::string_view kScript = R"JS((() => {
  if (window.__LUMORA__) return;
  const config = __LUMORA_CONFIG__;
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.lumora;
  if (!channel) return;

  // Every request travels as JSON text; the host answers {ok, value} or {ok: false, error}.
  const send = async (message) => {
    const answer = JSON.parse(await channel.postMessage(JSON.stringify({ ...message, token: config.token })));
    if (answer.ok) return answer.value;
    throw answer.error;
  };

  const invoke = (cmd, args) => send({ kind: 'invoke', cmd: String(cmd), args: args === undefined ? {} : args });

  const listeners = new Map();
  let nextListener = 1;
  const deliver = (name, payload) => {
    const handlers = listeners.get(name);
    if (!handlers) return;
    for (const handler of [...handlers.values()]) {
      try { handler({ event: name, payload }); } catch (error) { console.error(error); }
    }
  };
  const event = Object.freeze({
    listen: async (name, handler) => {
      const id = nextListener++;
      if (!listeners.has(name)) listeners.set(name, new Map());
      listeners.get(name).set(id, handler);
      return () => { const handlers = listeners.get(name); if (handlers) handlers.delete(id); };
    },
    emit: (name, payload) => send({ kind: 'event', name: String(name), payload: payload === undefined ? null : payload }),
  });

  const app = Object.freeze({
    getName: async () => config.appName,
    getVersion: async () => config.appVersion,
    getIdentifier: async () => config.identifier,
  });

  const api = Object.freeze({ invoke, event, app });
  Object.defineProperty(window, '__LUMORA__', { value: api, enumerable: false, configurable: false, writable: false });
  // The host delivers application events through this entry point.
  Object.defineProperty(window, '__LUMORA_DELIVER__', { value: deliver, enumerable: false, configurable: false, writable: false });
})();
)JS";

}  // namespace

std::string page_script(const PageScriptValues& values) {
  nlohmann::json config = {
      {"token", values.token},
      {"appName", values.app_name},
      {"appVersion", values.app_version},
      {"identifier", values.identifier},
  };
  std::string script(kScript);
  constexpr std::string_view placeholder = "__LUMORA_CONFIG__";
  script.replace(script.find(placeholder), placeholder.size(), config.dump());
  return script;
}

}  // namespace lumora::bundle
