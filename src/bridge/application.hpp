#pragma once

// The bridge's only view of the application. The desktop shell implements these; tests use a
// recorder.

#include <expected>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace rw::bridge {

using Json = nlohmann::ordered_json;

// The answer of one call: a JSON value, or an error text.
using CommandResult = std::expected<Json, std::string>;

class Application {
 public:
  virtual ~Application() = default;
  // The work directory, derived again from the system and the identifier.
  virtual std::expected<std::string, std::string> work_dir() const = 0;
  // Sends an event with a JSON payload to every window. Callable from any thread.
  virtual void emit_to_all(std::string_view event, const Json& payload) = 0;
};

// The two one-shot answer routes of one call. Callable from any thread; the shell delivers the
// answer on its main thread.
class Responder {
 public:
  virtual ~Responder() = default;
  virtual void resolve(Json value) = 0;
  virtual void reject(std::string error) = 0;
};

struct CommandMessage {
  std::string command;
  Json args;                 // the page's argument object
  std::string window_label;  // the calling window
  std::shared_ptr<Application> app;
  std::shared_ptr<Responder> responder;
};

}  // namespace rw::bridge
