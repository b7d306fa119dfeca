/*
 * Builds the JavaScript that the shell runs in a page. The transport script is installed once as
 * `window.__rwIpc`, and short scripts settle a pending call or deliver an event. `invoke` posts
 * `{id, cmd, args}` as JSON text to the message handler and keeps the promise's resolve and reject
 * under that id. `answer_script` later calls `_answer` with the same id to settle it. Event
 * payloads travel as JSON text inside a JavaScript string and are parsed once per listener.
 */
#include "shell/ipc_script.hpp"

#include <nlohmann/json.hpp>

namespace rw::shell {

namespace {

// A second injection returns at once, so the first instance and its pending calls survive.
// `@ASSET_BASE@` and `@AUTOMATION@` must be replaced by `ipc_script` before the text runs.
// `_answer` ignores an id with no pending call, so a repeated answer only shows in the automation
// log. Listeners are walked over a copy of their set, so a handler that unsubscribes during
// dispatch does not disturb the loop.
constexpr std::string_view kTransport = R"JS((() => {
  if (window.__rwIpc) return;
  const post = (text) => window.webkit.messageHandlers.rwIpc.postMessage(text);
  const calls = new Map();
  const listeners = new Map();
  let nextId = 1;
  const ipc = {
    invoke(cmd, args) {
      return new Promise((resolve, reject) => {
        const id = nextId++;
        calls.set(id, { resolve, reject });
        try {
          post(JSON.stringify({ id, cmd: String(cmd), args: args === undefined ? {} : args }));
        } catch (error) {
          calls.delete(id);
          reject(String(error));
        }
      });
    },
    on(event, handler) {
      if (!listeners.has(event)) listeners.set(event, new Set());
      const entry = { handler };
      listeners.get(event).add(entry);
      return () => listeners.get(event).delete(entry);
    },
    convertFileSrc(path) {
      return @ASSET_BASE@ + encodeURIComponent(String(path));
    },
    automation: @AUTOMATION@,
    _answer(id, ok, value) {
      // Tests see every answer, so that they can tell one from two.
      if (ipc.automation && Array.isArray(window.__rwAnswerLog)) {
        window.__rwAnswerLog.push({ id, ok, value });
      }
      const call = calls.get(id);
      if (!call) return;
      calls.delete(id);
      if (ok) call.resolve(value); else call.reject(value);
    },
    _event(event, payload) {
      for (const { handler } of [...(listeners.get(event) || [])]) {
        try {
          handler({ event, payload: payload === undefined ? null : JSON.parse(payload) });
        } catch (error) {
          console.error(error);
        }
      }
    },
  };
  Object.defineProperty(window, '__rwIpc', { value: Object.freeze(ipc) });
})();
)JS";

// Replaces only the first occurrence of `placeholder`; each placeholder appears once in
// `kTransport`.
std::string replace(std::string text, std::string_view placeholder, std::string_view value) {
  text.replace(text.find(placeholder), placeholder.size(), value);
  return text;
}

// Writes `text` as a quoted JSON string, which the scripts embed as a JavaScript string literal.
// Invalid UTF-8 is replaced with U+FFFD instead of throwing. Example: `a"b` becomes `"a\"b"`.
std::string js_string(std::string_view text) {
  return nlohmann::json(std::string(text))
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// The asset base becomes a quoted string, so `convertFileSrc` concatenates it with the encoded
// path; `automation` becomes a bare boolean literal.
std::string ipc_script(std::string_view asset_base_url, bool automation) {
  std::string script(kTransport);
  script = replace(std::move(script), "@ASSET_BASE@", js_string(asset_base_url));
  return replace(std::move(script), "@AUTOMATION@", automation ? "true" : "false");
}

// `value_json` is inserted verbatim, so it must already be valid JSON text; the id is written in
// decimal.
std::string answer_script(uint64_t id, bool ok, std::string_view value_json) {
  return "window.__rwIpc._answer(" + std::to_string(id) + ", " + (ok ? "true" : "false") + ", " +
         std::string(value_json) + ");";
}

// The payload is passed as a string rather than as a literal, so `_event` parses it once per
// listener. Example: `{"a":1}` is sent as `"{\"a\":1}"`.
std::string event_script(std::string_view event, std::string_view payload_json) {
  return "window.__rwIpc._event(" + js_string(event) + ", " + js_string(payload_json) + ");";
}

}  // namespace rw::shell
