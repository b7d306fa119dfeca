#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/json_value.hpp"

// A request text parsed as the host parses the page's messages.
inline nlohmann::ordered_json test_json(const std::string& text) {
  auto parsed = rw::platform::parse_json_text(text);
  EXPECT_TRUE(parsed.has_value()) << text;
  if (!parsed) return nullptr;
  return std::move(*parsed);  // a copy would recurse through deep nesting
}
