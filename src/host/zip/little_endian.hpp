/*
 * Reads fixed-width little-endian integers from a byte pointer, lowest byte first; read_le64 joins
 * two 32-bit reads with the low half first.
 */
#pragma once

#include <cstdint>

namespace rw::host::zip {

inline std::uint16_t read_le16(const std::uint8_t* bytes) {
  // Both bytes are promoted to int before the shift, so the high byte survives until the cast.
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

inline std::uint32_t read_le32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

inline std::uint64_t read_le64(const std::uint8_t* bytes) {
  return read_le32(bytes) | static_cast<std::uint64_t>(read_le32(bytes + 4)) << 32;
}

}  // namespace rw::host::zip
