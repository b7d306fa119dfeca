/*
 * Formats an argument list for logs as a bracketed, comma-separated list of double-quoted strings.
 * Bytes are escaped one at a time, so control characters, quotes and backslashes stay visible.
 */
#include "jobs/arg_list_debug.hpp"

#include <fmt/format.h>

namespace rw::jobs {

namespace {

void append_escaped(std::string& out, const std::string& arg) {
  for (std::size_t at = 0; at < arg.size(); ++at) {
    const auto byte = static_cast<unsigned char>(arg[at]);
    switch (byte) {
      case '\0':
        out += "\\0";
        continue;
      case '\t':
        out += "\\t";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '"':
        out += "\\\"";
        continue;
      default:
        break;
    }
    if (byte < 0x20 || byte == 0x7F) {
      out += fmt::format("\\u{{{:x}}}", byte);
    } else if (byte == 0xC2 && at + 1 < arg.size() &&
               static_cast<unsigned char>(arg[at + 1]) >= 0x80 &&
               static_cast<unsigned char>(arg[at + 1]) <= 0x9F) {
      // U+0080..U+009F, the second block of control characters.
      out += fmt::format("\\u{{{:x}}}", static_cast<unsigned char>(arg[++at]));
    } else {
      // Every other byte, UTF-8 sequences included, is copied unchanged.
      out += arg[at];
    }
  }
}

}  // namespace

std::string arg_list_debug(const std::vector<std::string>& args) {
  std::string out = "[";
  for (std::size_t index = 0; index < args.size(); ++index) {
    if (index > 0) out += ", ";
    out += '"';
    append_escaped(out, args[index]);
    out += '"';
  }
  out += ']';
  return out;
}

}  // namespace rw::jobs
