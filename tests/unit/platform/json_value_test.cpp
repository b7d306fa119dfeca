#include "platform/json_value.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using rw::platform::parse_json_text;

TEST(ParseJsonText, KeepsHowEachNumberWasWritten) {
  const auto parsed = parse_json_text(R"([36, -5, 36.0, 3.6e1, -0, 0, 1234567890123456789012345])");
  ASSERT_TRUE(parsed.has_value()) << parsed.error();
  const auto& values = *parsed;
  EXPECT_TRUE(values[0].is_number_unsigned());
  EXPECT_TRUE(values[1].is_number_integer());
  EXPECT_TRUE(values[2].is_number_float());
  EXPECT_TRUE(values[3].is_number_float());
  ASSERT_TRUE(values[4].is_number_float());
  EXPECT_TRUE(std::signbit(values[4].get<double>()));
  EXPECT_TRUE(values[5].is_number_unsigned());
  EXPECT_TRUE(values[6].is_number_float());
}

TEST(ParseJsonText, ARepeatedKeyKeepsItsFirstPlaceAndLastValue) {
  const auto parsed = parse_json_text(R"({"b":1,"a":{"x":-0},"b":[2]})");
  ASSERT_TRUE(parsed.has_value()) << parsed.error();
  EXPECT_EQ(parsed->dump(), R"({"b":[2],"a":{"x":-0.0}})");
}

TEST(ParseJsonText, BadTextIsAnErrorNotAnException) {
  for (const std::string text : {"", "{", "[1,]", "1e400", "\"\xFF\""}) {
    EXPECT_FALSE(parse_json_text(text).has_value()) << text;
  }
}

TEST(CopyJson, CopiesEveryKindAtAnyDepth) {
  const auto parsed = parse_json_text(R"({"z":[1,-2,3.5,"t",null,true,{}],"a":{"b":[[]]}})");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(rw::platform::copy_json(*parsed), *parsed);

  const std::string deep = std::string(200000, '[') + "{\"k\":1}" + std::string(200000, ']');
  const auto nested = parse_json_text(deep);
  ASSERT_TRUE(nested.has_value());
  const auto copy = rw::platform::copy_json(*nested);
  const nlohmann::ordered_json* inner = &copy;
  while (inner->is_array() && inner->size() == 1) inner = &(*inner)[0];
  EXPECT_EQ(inner->dump(), R"({"k":1})");
}

}  // namespace
