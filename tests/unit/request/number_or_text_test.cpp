#include "request/number_or_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "support/built_locale.hpp"
#include "test_json.hpp"

namespace {

using rw::request::NumberMode;
using rw::request::read_f64_or_string;
using rw::request::read_i32_or_string;

constexpr NumberMode kStrict = NumberMode::kStrict;
constexpr NumberMode kOptional = NumberMode::kOptional;
constexpr NumberMode kLenient = NumberMode::kLenient;

const std::string kF64Mismatch = "data did not match any variant of untagged enum F64OrString";
const std::string kI32Mismatch = "data did not match any variant of untagged enum I32OrString";
const std::string kEmptyReal = "cannot parse float from empty string";
const std::string kInvalidReal = "invalid float literal";
const std::string kInvalidDigit = "invalid digit found in string";
const std::string kTooLarge = "number too large to fit in target type";
const std::string kTooSmall = "number too small to fit in target type";

struct Absent {};
struct Error {
  std::string text;
};

constexpr double kInf = std::numeric_limits<double>::infinity();

template <class Number>
using Expected = std::variant<Number, Absent, Error>;

template <class Number>
void expect_read(const std::expected<std::optional<Number>, std::string>& read,
                 const Expected<Number>& expected) {
  if (const auto* error = std::get_if<Error>(&expected)) {
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error(), error->text);
    return;
  }
  ASSERT_TRUE(read.has_value()) << read.error();
  if (std::holds_alternative<Absent>(expected)) {
    EXPECT_FALSE(read->has_value());
  } else {
    ASSERT_TRUE(read->has_value());
    EXPECT_EQ(**read, std::get<Number>(expected));
  }
}

TEST(F64OrString, ReadsNumbersAndTextsByMode) {
  struct Case {
    NumberMode mode;
    std::string json;
    Expected<double> expected;
  };
  const Case cases[] = {
      {kStrict, "12", 12.0},
      {kStrict, "-5", -5.0},
      {kStrict, "12.5", 12.5},
      {kStrict, "1234567890123456789012345", 1.2345678901234568e24},
      {kStrict, R"("12.345000")", 12.345},
      {kStrict, R"("+.5")", 0.5},
      {kStrict, R"("5.")", 5.0},
      {kStrict, R"("000123.4500")", 123.45},
      {kStrict, R"("1e+3")", 1000.0},
      {kStrict, R"("2E-2")", 0.02},
      {kStrict, R"("inf")", kInf},
      {kStrict, R"("-INFINITY")", -kInf},
      {kStrict, R"("+InFiNiTy")", kInf},
      {kStrict, R"("1e400")", kInf},
      {kStrict, R"("-1e99999999999999999999")", -kInf},
      {kStrict, R"("1e-400")", 0.0},
      {kStrict, R"("0e99999999999")", 0.0},
      {kStrict, R"("")", Error{kEmptyReal}},
      {kStrict, R"("N/A")", Error{kInvalidReal}},
      {kStrict, R"(" 1")", Error{kInvalidReal}},
      {kStrict, R"("1 ")", Error{kInvalidReal}},
      {kStrict, R"("0x10")", Error{kInvalidReal}},
      {kStrict, R"("1,000")", Error{kInvalidReal}},
      {kStrict, R"("1.2.3")", Error{kInvalidReal}},
      {kStrict, R"(".")", Error{kInvalidReal}},
      {kStrict, R"("+")", Error{kInvalidReal}},
      {kStrict, R"("1e")", Error{kInvalidReal}},
      {kStrict, R"("e5")", Error{kInvalidReal}},
      {kStrict, R"("infin")", Error{kInvalidReal}},
      {kStrict, "\"nan(1)\"", Error{kInvalidReal}},
      {kStrict, "null", Error{kF64Mismatch}},
      {kStrict, "true", Error{kF64Mismatch}},
      {kStrict, "[]", Error{kF64Mismatch}},
      {kStrict, "{}", Error{kF64Mismatch}},
      {kOptional, "30", 30.0},
      {kOptional, R"("29.97")", 29.97},
      {kOptional, "null", Absent{}},
      {kOptional, R"("")", Absent{}},
      {kOptional, R"("abc")", Error{kInvalidReal}},
      {kOptional, "true", Error{kF64Mismatch}},
      {kOptional, R"({"a":1})", Error{kF64Mismatch}},
      {kLenient, "36", 36.0},
      {kLenient, R"("36")", 36.0},
      {kLenient, R"("")", 0.0},
      {kLenient, "null", 0.0},
      {kLenient, "false", 0.0},
      {kLenient, "[1]", 0.0},
      {kLenient, "{}", 0.0},
      {kLenient, R"("abc")", Error{kInvalidReal}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    expect_read(read_f64_or_string(test_json(c.json), c.mode), c.expected);
  }
}

TEST(F64OrString, KeepsSignsOfZeroAndNan) {
  EXPECT_TRUE(std::signbit(**read_f64_or_string(test_json(R"("-0")"), kStrict)));
  EXPECT_TRUE(std::signbit(**read_f64_or_string(test_json("-0"), kStrict)));
  EXPECT_FALSE(std::signbit(**read_f64_or_string(test_json("0"), kStrict)));
  EXPECT_TRUE(std::signbit(**read_f64_or_string(test_json(R"("-1e-400")"), kStrict)));
  const double nan = **read_f64_or_string(test_json(R"("-NaN")"), kStrict);
  EXPECT_TRUE(std::isnan(nan));
  EXPECT_TRUE(std::signbit(nan));
}

// The words are matched by their ASCII letters: in Turkish, tolower('I') is 'I'.
TEST(F64OrString, ReadsTheWordsInAnyCaseInTurkish) {
  const rw::test::BuiltLocale turkish("tr_TR", "UTF-8");
  if (!turkish.failure().empty()) GTEST_SKIP() << turkish.failure();
  const std::pair<const char*, double> cases[] = {
      {R"("INF")", kInf},
      {R"("-Infinity")", -kInf},
      {R"("iNfInItY")", kInf},
  };
  for (const auto& [json, expected] : cases) {
    SCOPED_TRACE(json);
    expect_read(read_f64_or_string(test_json(json), kStrict), Expected<double>{expected});
  }
}

TEST(I32OrString, ReadsNumbersAndTextsByMode) {
  struct Case {
    NumberMode mode;
    std::string json;
    Expected<std::int32_t> expected;
  };
  const Case cases[] = {
      {kOptional, "1920", 1920},
      {kOptional, R"("1920")", 1920},
      {kOptional, "-5", -5},
      {kOptional, "2147483647", 2147483647},
      {kOptional, "-2147483648", std::numeric_limits<std::int32_t>::min()},
      {kOptional, R"("+5")", 5},
      {kOptional, R"("-0")", 0},
      {kOptional, R"("0002147483647")", 2147483647},
      {kOptional, R"("-2147483648")", std::numeric_limits<std::int32_t>::min()},
      {kOptional, R"("")", Absent{}},
      {kOptional, "null", Absent{}},
      // Only numbers written without point or exponent are integers.
      {kOptional, "1920.0", Error{kI32Mismatch}},
      {kOptional, "2e3", Error{kI32Mismatch}},
      {kOptional, "-0", Error{kI32Mismatch}},
      {kOptional, "3000000000", Error{kI32Mismatch}},
      {kOptional, "-2147483649", Error{kI32Mismatch}},
      {kOptional, "1234567890123456789012345", Error{kI32Mismatch}},
      {kOptional, "true", Error{kI32Mismatch}},
      {kOptional, "[]", Error{kI32Mismatch}},
      {kOptional, R"("3000000000")", Error{kTooLarge}},
      {kOptional, R"("2147483648")", Error{kTooLarge}},
      {kOptional, R"("-2147483649")", Error{kTooSmall}},
      {kOptional, R"("1920px")", Error{kInvalidDigit}},
      {kOptional, R"(" 1920")", Error{kInvalidDigit}},
      {kOptional, R"("1920 ")", Error{kInvalidDigit}},
      {kOptional, R"("+")", Error{kInvalidDigit}},
      {kOptional, R"("-")", Error{kInvalidDigit}},
      {kOptional, R"("1e3")", Error{kInvalidDigit}},
      // Characters are taken in order: an overflow before a bad character is the error.
      {kOptional, R"("99999999999x")", Error{kTooLarge}},
      {kOptional, R"("9x9999999999")", Error{kInvalidDigit}},
      {kLenient, "36", 36},
      {kLenient, R"("36")", 36},
      {kLenient, "36.5", 0},
      {kLenient, "3000000000", 0},
      {kLenient, R"("")", 0},
      {kLenient, "null", 0},
      {kLenient, "true", 0},
      {kLenient, "{}", 0},
      {kLenient, R"("36.5")", Error{kInvalidDigit}},
      {kLenient, R"("abc")", Error{kInvalidDigit}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    expect_read(read_i32_or_string(test_json(c.json), c.mode), c.expected);
  }
}

}  // namespace
