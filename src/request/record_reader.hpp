#pragma once

// Reads a record from a JSON object (by key) or a JSON array (fields in declaration order),
// driven by a table of the record's fields.

#include <array>
#include <cstddef>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "request/json_read_errors.hpp"

namespace rw::request {

using Json = nlohmann::ordered_json;

// What a field is when its key is missing from the object or its element from the array.
enum class Presence {
  kRequired,         // an error in both forms
  kDefaulted,        // keeps the record's starting value in both forms
  kRequiredInArray,  // an optional member: absent for a missing key, an error for a short array
};

template <class Record>
struct Field {
  std::string_view key;
  Presence presence;
  std::expected<void, std::string> (*read)(const Json& value, Record& record);
};

template <class MemberPointer>
struct MemberOwner;
template <class Owner, class Member>
struct MemberOwner<Member Owner::*> {
  using type = Owner;
};

// Reads a field's value with Reader and stores it in Member.
template <auto Member, auto Reader>
std::expected<void, std::string> read_member(const Json& value,
                                             typename MemberOwner<decltype(Member)>::type& record) {
  auto read = Reader(value);
  if (!read) return std::unexpected(std::move(read.error()));
  record.*Member = std::move(*read);
  return {};
}

template <auto Member, auto Reader>
constexpr Field<typename MemberOwner<decltype(Member)>::type> field(std::string_view key,
                                                                    Presence presence) {
  return {key, presence, &read_member<Member, Reader>};
}

// `record` holds the values of the fields that may be left out.
template <class Record, std::size_t N>
std::expected<Record, std::string> read_record(const Json& value, std::string_view record_name,
                                               const std::array<Field<Record>, N>& fields,
                                               Record record = {}) {
  if (value.is_object()) {
    std::array<bool, N> seen{};
    for (auto it = value.begin(); it != value.end(); ++it) {
      for (std::size_t i = 0; i < N; ++i) {
        if (fields[i].key != it.key()) continue;
        seen[i] = true;
        if (auto read = fields[i].read(it.value(), record); !read) {
          return std::unexpected(std::move(read.error()));
        }
        break;
      }
    }
    for (std::size_t i = 0; i < N; ++i) {
      if (!seen[i] && fields[i].presence == Presence::kRequired) {
        return std::unexpected(missing_field_error(fields[i].key));
      }
    }
    return record;
  }
  if (value.is_array()) {
    for (std::size_t i = 0; i < N; ++i) {
      if (i < value.size()) {
        if (auto read = fields[i].read(value[i], record); !read) {
          return std::unexpected(std::move(read.error()));
        }
      } else if (fields[i].presence != Presence::kDefaulted) {
        return std::unexpected(invalid_length_error(i, array_form_text(record_name, N)));
      }
    }
    if (value.size() > N) {
      return std::unexpected(invalid_length_error(value.size(), "fewer elements in array"));
    }
    return record;
  }
  return std::unexpected(invalid_type_error(value, "struct " + std::string(record_name)));
}

std::expected<bool, std::string> read_bool(const Json& value);
std::expected<std::string, std::string> read_text(const Json& value);
// Null is absent.
std::expected<std::optional<std::string>, std::string> read_optional_text(const Json& value);

// Each element read with Reader, in order; the first failure ends the read.
template <auto Reader>
auto read_list(const Json& value)
    -> std::expected<std::vector<typename decltype(Reader(value))::value_type>, std::string> {
  if (!value.is_array()) return std::unexpected(invalid_type_error(value, "a sequence"));
  std::vector<typename decltype(Reader(value))::value_type> list;
  list.reserve(value.size());
  for (const Json& element : value) {
    auto read = Reader(element);
    if (!read) return std::unexpected(std::move(read.error()));
    list.push_back(std::move(*read));
  }
  return list;
}

}  // namespace rw::request
