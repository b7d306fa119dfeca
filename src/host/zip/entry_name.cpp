/*
 * Converts an entry's raw name bytes to UTF-8. A name from the Unicode path extra field is used
 * only when the CRC-32 stored there equals zlib's CRC-32 of the raw header name. Otherwise the
 * UTF-8 flag bit decides between lossy UTF-8 decoding and a byte-by-byte map of code page 437
 * through a 128-entry table.
 */
#include "host/zip/entry_name.hpp"

#include <zlib.h>

#include <array>
#include <optional>

#include "host/zip/extra_field.hpp"
#include "platform/utf8.hpp"

namespace rw::host::zip {

namespace {

constexpr std::uint16_t kUnicodePathField = 0x7075;

// Code points of the bytes 0x80 to 0xFF in code page 437.
constexpr std::array<char16_t, 128> kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Writes at most three bytes, enough for any code point below 0x10000, which covers every value
// passed in here: 0x00E9 becomes 0xC3 0xA9.
void append_utf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The field holds a version (1), the CRC-32 of the header's name and the name in UTF-8.
std::optional<std::string> unicode_path(std::string_view raw_name,
                                        std::span<const std::uint8_t> extra) {
  const auto field = find_extra_field(extra, kUnicodePathField);
  // At least 5 bytes are needed, for the version byte and the 4-byte CRC; any other version is
  // ignored.
  if (!field || field->size() < 5 || (*field)[0] != 1) return std::nullopt;
  const std::uint32_t crc = read_le32(field->data() + 1);
  const auto name_crc =
      crc32(0, reinterpret_cast<const Bytef*>(raw_name.data()), static_cast<uInt>(raw_name.size()));
  // On a mismatch the field is ignored, and the flag or code page 437 decides the name.
  if (crc != name_crc) return std::nullopt;
  const auto name = field->subspan(5);
  return platform::decode_utf8_lossy(
      std::string_view(reinterpret_cast<const char*>(name.data()), name.size()));
}

}  // namespace

std::string decode_cp437(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes below 0x80 map to themselves; a higher byte b indexes the table at b - 0x80, so 0x80
    // is entry 0.
    append_utf8(out, byte < 0x80 ? byte : kCp437High[byte - 0x80]);
  }
  return out;
}

std::string decode_entry_name(std::string_view raw_name, std::uint16_t flags,
                              std::span<const std::uint8_t> extra) {
  if (auto name = unicode_path(raw_name, extra)) return *name;
  if (flags & kFlagUtf8Name) return platform::decode_utf8_lossy(raw_name);
  return decode_cp437(raw_name);
}

}  // namespace rw::host::zip
