#include "platform/utf8.hpp"

namespace rw::platform {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence that a lead byte starts (0: not a lead byte), and the
// allowed range of the second byte, which is the only one that differs from 80..BF.
struct LeadRule {
  int length;
  unsigned char second_low;
  unsigned char second_high;
};

LeadRule lead_rule(unsigned char lead) {
  if (lead < 0x80) return {1, 0, 0};
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

// Number of bytes of the longest valid prefix starting at `at`; `complete` tells whether it is
// a whole character.
std::size_t valid_prefix(std::string_view bytes, std::size_t at, bool& complete) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  const LeadRule rule = lead_rule(lead);
  complete = false;
  if (rule.length == 0) return 1;
  std::size_t taken = 1;
  for (int index = 1; index < rule.length; ++index) {
    if (at + taken >= bytes.size()) return taken;
    const auto next = static_cast<unsigned char>(bytes[at + taken]);
    const unsigned char low = index == 1 ? rule.second_low : 0x80;
    const unsigned char high = index == 1 ? rule.second_high : 0xBF;
    if (next < low || next > high) return taken;
    ++taken;
  }
  complete = true;
  return taken;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    bool complete = false;
    at += valid_prefix(text, at, complete);
    if (!complete) return false;
  }
  return true;
}

std::string decode_utf8_lossy(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    bool complete = false;
    const std::size_t taken = valid_prefix(bytes, at, complete);
    if (complete) {
      text.append(bytes.substr(at, taken));
    } else {
      text.append(kReplacement);
    }
    at += taken;
  }
  return text;
}

}  // namespace rw::platform
