#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/answer_once.hpp"
#include "bridge/application.hpp"

namespace rw::bridge {

// The error for an argument value that is not an object, naming the command and what was found.
std::string args_not_an_object_error(std::string_view command, const Json& args);

// Reads the arguments of one call, host command or page service alike. The first missing or
// ill-typed argument becomes the call's error, naming the command and the key; reads after it
// look at nothing and give their fallback. The optional readers take an absent key and null
// alike.
class CommandArgs {
 public:
  explicit CommandArgs(const CommandMessage& message) : message_(message) {}

  // A JSON string; an absent key or any other kind is an error.
  std::string text(std::string_view key);
  // Any JSON value, null included; only an absent key is an error. The value stays in the
  // message: copying a deeply nested value would recurse without bound.
  const Json* value(std::string_view key);
  // An array of strings.
  std::vector<std::string> text_list(std::string_view key);

  std::string optional_text(std::string_view key, std::string fallback = {});
  bool optional_bool(std::string_view key, bool fallback);
  std::optional<double> optional_number(std::string_view key);
  std::vector<std::string> optional_text_list(std::string_view key);
  // An object of strings, as name and value pairs in its order.
  std::vector<std::pair<std::string, std::string>> optional_text_map(std::string_view key);
  // An array whose items the caller reads; empty when absent.
  const Json& optional_array(std::string_view key);
  // The value under `key`, or nullptr; never an error.
  const Json* optional_value(std::string_view key) const;

  const std::optional<std::string>& error() const { return error_; }
  // Answers the call with the error, if there is one; true when it did.
  bool rejected(AnswerOnce& answer) const;

 private:
  enum class Need { kRequired, kOptional };

  void fail(std::string_view key, std::string_view reason);
  // The value under `key` when it `fits`; otherwise nullptr, with the error kept where one is
  // due.
  const Json* take(std::string_view key, Need need, std::string_view expected,
                   bool (*fits)(const Json&));

  const CommandMessage& message_;
  std::optional<std::string> error_;
};

}  // namespace rw::bridge
