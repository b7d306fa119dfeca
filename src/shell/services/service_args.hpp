#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bridge/application.hpp"

namespace rw::shell {

// Reads the arguments of a page service call; the first missing or ill-typed one is kept as
// the call's error, and later reads give their fallback.
class ServiceArgs {
 public:
  explicit ServiceArgs(const bridge::Json& args) : args_(args) {}

  std::string text(std::string_view key);
  // Absent or null gives `fallback`.
  std::string optional_text(std::string_view key, std::string fallback = {});
  bool optional_bool(std::string_view key, bool fallback);

  const std::optional<std::string>& error() const { return error_; }

 private:
  const bridge::Json* find(std::string_view key) const;
  void wrong_kind(std::string_view key, std::string_view expected, const bridge::Json& value);

  const bridge::Json& args_;
  std::optional<std::string> error_;
};

}  // namespace rw::shell
