#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bridge/answer_once.hpp"
#include "bridge/application.hpp"

namespace rw::bridge {

// Reads the arguments of one call, host command or page service alike. The first missing or
// ill-typed argument becomes the call's error, naming the command and the key; reads after it
// look at nothing and give their fallback.
class CommandArgs {
 public:
  explicit CommandArgs(const CommandMessage& message) : message_(message) {}

  // A JSON string; an absent key or any other kind is an error.
  std::string text(std::string_view key);
  // Any JSON value, null included; only an absent key is an error. The value stays in the
  // message: copying a deeply nested value would recurse without bound.
  const Json* value(std::string_view key);
  // Absent or null give `fallback`; a value of another kind is an error.
  std::string optional_text(std::string_view key, std::string fallback = {});
  bool optional_bool(std::string_view key, bool fallback);
  // The value under `key`, or nullptr; never an error.
  const Json* optional_value(std::string_view key) const;

  const std::optional<std::string>& error() const { return error_; }
  // Answers the call with the error, if there is one; true when it did.
  bool rejected(AnswerOnce& answer) const;

 private:
  void fail(std::string_view key, std::string_view reason);
  void wrong_kind(std::string_view key, const Json& found, std::string_view expected);

  const CommandMessage& message_;
  std::optional<std::string> error_;
};

}  // namespace rw::bridge
