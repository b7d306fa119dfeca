#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/application.hpp"

namespace rw::shell {

// Reads the arguments of a page service call; the first missing or ill-typed one is kept as
// the call's error, and later reads give their fallback. The optional readers take an absent
// key and null alike.
class ServiceArgs {
 public:
  explicit ServiceArgs(const bridge::Json& args) : args_(args) {}

  std::string text(std::string_view key);
  std::string optional_text(std::string_view key, std::string fallback = {});
  bool optional_bool(std::string_view key, bool fallback);
  std::optional<double> optional_number(std::string_view key);
  std::vector<std::string> text_list(std::string_view key);
  std::vector<std::string> optional_text_list(std::string_view key);
  // An object of texts, as name and value pairs in its order.
  std::vector<std::pair<std::string, std::string>> optional_text_map(std::string_view key);
  // An array whose items the caller reads; empty when absent.
  const bridge::Json& optional_array(std::string_view key);
  // Any value, null when absent.
  const bridge::Json& optional_value(std::string_view key);

  const std::optional<std::string>& error() const { return error_; }

 private:
  enum class Need { required, optional };

  const bridge::Json* find(std::string_view key) const;
  // The value under `key` when it `fits`; otherwise null, with the error kept where one is due.
  const bridge::Json* take(std::string_view key, Need need, std::string_view expected,
                           bool (*fits)(const bridge::Json&));
  std::vector<std::string> texts_of(const bridge::Json* list);

  const bridge::Json& args_;
  std::optional<std::string> error_;
};

}  // namespace rw::shell
