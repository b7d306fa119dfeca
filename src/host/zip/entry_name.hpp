#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rw::host::zip {

inline constexpr std::uint16_t kFlagUtf8Name = 1 << 11;

// The name as UTF-8: from the Info-ZIP Unicode path extra field when it is there and matches
// the header's name, else UTF-8 when `flags` say so, else code page 437.
std::string decode_entry_name(std::string_view raw_name, std::uint16_t flags,
                              std::span<const std::uint8_t> extra);

std::string decode_cp437(std::string_view bytes);

}  // namespace rw::host::zip
