#include "ffmpeg_builder/filter_escape.hpp"

namespace rw::ffmpeg_builder {

namespace {

// Inside a quoted graph value an apostrophe cannot be escaped: the quote is closed, "\\\'"
// yields the option parser's "\'" (a literal apostrophe), and the quote is reopened.
constexpr std::string_view kQuotedApostrophe = "'\\\\\\''";

// The option parser drops blanks at both ends of a value unless they are escaped.
bool is_option_blank(char c) {
  return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

}  // namespace

std::string escape_subtitle_path(std::string_view path) {
  std::string escaped;
  escaped.reserve(path.size() + 8);
  for (char c : path) {
    switch (c) {
      case '\\':
        escaped += "\\\\";
        break;
      case ':':
        escaped += "\\:";
        break;
      case '\'':
        escaped += kQuotedApostrophe;
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string escape_drawtext_text(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size() + 16);
  const std::size_t last = text.size() - 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '\\':  // drawtext's "\\", each of its two backslashes escaped for the option parser
        escaped += "\\\\\\\\";
        break;
      case '%':  // drawtext's "\%", its backslash escaped for the option parser
        escaped += "\\\\%";
        break;
      case '\'':
        escaped += kQuotedApostrophe;
        break;
      case ':':
      case ',':
      case '(':
      case ')':
      case '[':
      case ']':
      case '{':
      case '}':
      case '?':
      case '=':
        escaped += '\\';
        escaped += c;
        break;
      default:
        if (is_option_blank(c) && (i == 0 || i == last)) escaped += '\\';
        escaped += c;
    }
  }
  return escaped;
}

}  // namespace rw::ffmpeg_builder
