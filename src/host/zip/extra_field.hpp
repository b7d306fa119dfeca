#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "host/zip/little_endian.hpp"

namespace rw::host::zip {

// The data of the first extra field with `id`, or nothing when the extra area lacks it.
inline std::optional<std::span<const std::uint8_t>> find_extra_field(
    std::span<const std::uint8_t> extra, std::uint16_t id) {
  while (extra.size() >= 4) {
    const std::uint16_t field_id = read_le16(extra.data());
    const std::uint16_t size = read_le16(extra.data() + 2);
    if (extra.size() - 4 < size) return std::nullopt;
    if (field_id == id) return extra.subspan(4, size);
    extra = extra.subspan(4 + size);
  }
  return std::nullopt;
}

}  // namespace rw::host::zip
