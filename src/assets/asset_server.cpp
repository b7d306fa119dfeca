/*
 * Serves files from an allowed folder over HTTP on a loopback port, only to request targets that
 * start with a random 32-hex-digit token. start initialises libsodium, opens the listener and
 * draws the token; the constructor starts an acceptor thread that hands each accepted connection
 * to a shared task runtime sized by kMaxConnections. Each connection reads request heads in a loop
 * and answers GET or HEAD with the whole file or one byte range, until a reply says close, a send
 * fails or a receive gets nothing within 60 s. The destructor stops the listener and joins the
 * acceptor; connections already handed out keep running.
 */
#include "assets/asset_server.hpp"

#include <sodium.h>

#include <memory>
#include <optional>

#include "assets/asset_file.hpp"
#include "assets/byte_range.hpp"
#include "assets/mime_type.hpp"
#include "log/log.hpp"
#include "platform/ascii_case.hpp"
#include "platform/task_runtime.hpp"

namespace rw::assets {

namespace {

using platform::Connection;
using platform::equals_ignoring_ascii_case;

// Checked before each receive, so a head may reach this plus one 4096-byte chunk before its end is
// found.
constexpr size_t kMaxHeaderBytes = 16 * 1024;
constexpr std::chrono::seconds kIdleTime{60};
// Media elements keep connections open while they play; they get threads of their own.
constexpr size_t kMaxConnections = 64;

// Deliberately leaked through a static pointer, so no destructor runs at exit.
platform::TaskRuntime& connection_runtime() {
  // Never destroyed: connections may still be served while the process exits.
  static auto* runtime = new platform::TaskRuntime(kMaxConnections);
  return *runtime;
}

// range stays empty without a Range header; keep_alive starts true, as HTTP/1.1 expects.
struct Request {
  std::string method;
  std::string target;
  std::string range;
  bool keep_alive = true;
};

// 16 random bytes become 32 hex digits; hex needs one more byte for the terminator sodium_bin2hex
// writes.
std::string random_token() {
  unsigned char bytes[16];
  randombytes_buf(bytes, sizeof bytes);
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Each %XY becomes one byte, for example "%2Fa" gives "/a"; a % with fewer than two characters
// after it or a non-hex digit fails, and '+' is kept as it is.
std::optional<std::string> percent_decode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hex_value(text[i + 1]);
    const int low = hex_value(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  // A decoded NUL is refused, since a file path would end at it.
  if (out.find('\0') != std::string::npos) return std::nullopt;
  return out;
}

// Reads one request head; `buffer` keeps bytes read past it.
std::optional<Request> read_request(Connection& connection, std::string& buffer) {
  size_t end;
  // A receive of zero bytes, from a closed or timed-out connection, ends it.
  while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
    if (buffer.size() > kMaxHeaderBytes) return std::nullopt;
    char chunk[4096];
    const size_t got = connection.receive(chunk);
    if (got == 0) return std::nullopt;
    buffer.append(chunk, got);
  }
  const std::string head = buffer.substr(0, end);
  // The head and its four-byte blank line go; what stays is the start of the next request.
  buffer.erase(0, end + 4);

  Request request;
  const size_t line_end = head.find("\r\n");
  const std::string_view line = std::string_view(head).substr(0, line_end);
  const size_t first_space = line.find(' ');
  const size_t second_space = line.find(' ', first_space + 1);
  if (first_space == std::string_view::npos || second_space == std::string_view::npos) {
    return std::nullopt;
  }
  request.method = line.substr(0, first_space);
  request.target = line.substr(first_space + 1, second_space - first_space - 1);
  // Only exactly "HTTP/1.0" starts as close; a Connection header below may still change it.
  request.keep_alive = line.substr(second_space + 1) != "HTTP/1.0";

  // Header lines start after the request line's CRLF.
  size_t position = line_end == std::string::npos ? head.size() : line_end + 2;
  while (position < head.size()) {
    size_t next = head.find("\r\n", position);
    if (next == std::string::npos) next = head.size();
    const std::string_view header = std::string_view(head).substr(position, next - position);
    position = next + 2;
    const size_t colon = header.find(':');
    // Lines without a colon are skipped; only leading spaces are trimmed from values, and a later
    // Range header replaces an earlier one.
    if (colon == std::string_view::npos) continue;
    const std::string_view name = header.substr(0, colon);
    std::string_view value = header.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    if (equals_ignoring_ascii_case(name, "Range")) request.range = value;
    if (equals_ignoring_ascii_case(name, "Connection")) {
      if (equals_ignoring_ascii_case(value, "close")) request.keep_alive = false;
      if (equals_ignoring_ascii_case(value, "keep-alive")) request.keep_alive = true;
    }
  }
  return request;
}

bool send_status(Connection& connection, std::string_view status,
                 std::string_view extra_headers = {}) {
  // Every status-only reply has an empty body and no caching; each extra header must end in its
  // own CRLF.
  std::string response = "HTTP/1.1 " + std::string(status) +
                         "\r\nContent-Length: 0\r\nCache-Control: no-store\r\n" +
                         std::string(extra_headers) + "\r\n";
  return connection.send_all(response);
}

// Answers one request; false when the connection is to be closed.
bool answer(Connection& connection, const Request& request, const std::string& token,
            const std::string& allowed_root) {
  const bool head_only = request.method == "HEAD";
  // Other methods get 405 but keep the connection as the request asked.
  if (request.method != "GET" && !head_only) {
    send_status(connection, "405 Method Not Allowed", "Allow: GET, HEAD\r\n");
    return request.keep_alive;
  }
  std::string_view target = request.target;
  // The query and then the fragment are cut before the token is checked.
  target = target.substr(0, target.find('?'));
  target = target.substr(0, target.find('#'));
  const std::string prefix = "/" + token + "/";
  // A target without the token is answered and the connection closed.
  if (!target.starts_with(prefix)) {
    send_status(connection, "404 Not Found");
    return false;
  }
  // The rest must decode to an absolute path, so "/<token>/%2Fwork%2Fa.png" asks for
  // "/work/a.png".
  const auto path = percent_decode(target.substr(prefix.size()));
  if (!path) {
    send_status(connection, "400 Bad Request");
    return false;
  }
  // Refused files keep the connection, as the request asked.
  auto file = AssetFile::open(*path, allowed_root);
  if (!file) {
    if (file.error() == AssetFile::Refusal::kOutsideAllowedFolder) {
      RW_LOG_WARN("asset refused outside the work directory: {}", *path);
      send_status(connection, "403 Forbidden");
    } else {
      send_status(connection, "404 Not Found");
    }
    return request.keep_alive;
  }

  const uint64_t size = file->size();
  const ByteRange range = parse_byte_range(request.range, size);
  if (range.kind == ByteRange::Kind::kUnsatisfiable) {
    send_status(connection, "416 Range Not Satisfiable",
                "Content-Range: bytes */" + std::to_string(size) + "\r\n");
    return request.keep_alive;
  }
  const bool partial = range.kind == ByteRange::Kind::kPart;
  const uint64_t first = partial ? range.first : 0;
  // The range is inclusive: bytes 100-199 give a count of 100 and "Content-Range: bytes
  // 100-199/size".
  const uint64_t count = partial ? range.last - range.first + 1 : size;
  std::string head = partial ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
  // The type follows the resolved path, not the requested one.
  head += "Content-Type: " + std::string(mime_type_for(file->canonical_path())) + "\r\n";
  head += "Content-Length: " + std::to_string(count) + "\r\n";
  head += "Accept-Ranges: bytes\r\nCache-Control: no-store\r\n";
  if (partial) {
    head += "Content-Range: bytes " + std::to_string(range.first) + "-" +
            std::to_string(range.last) + "/" + std::to_string(size) + "\r\n";
  }
  if (!request.keep_alive) head += "Connection: close\r\n";
  head += "\r\n";
  if (!connection.send_all(head)) return false;
  // HEAD gets the same headers, Content-Length included, but no body.
  if (!head_only && !connection.send_file(file->file(), first, count)) return false;
  return request.keep_alive;
}

void serve_connection(Connection& connection, const std::string& token,
                      const std::string& allowed_root) {
  // The timeout bounds each receive, so a connection idle for 60 s ends.
  connection.set_receive_timeout(kIdleTime);
  std::string buffer;
  while (auto request = read_request(connection, buffer)) {
    if (!answer(connection, *request, token, allowed_root)) break;
  }
}

}  // namespace

std::expected<std::unique_ptr<AssetServer>, std::string> AssetServer::start(
    std::string allowed_root) {
  // libsodium must be started before randombytes_buf draws the token.
  if (sodium_init() < 0) return std::unexpected(std::string("libsodium failed to start"));
  auto listener = platform::LoopbackListener::open();
  if (!listener) return std::unexpected(listener.error());
  std::string token = random_token();
  std::string base_url = "http://127.0.0.1:" + std::to_string(listener->port()) + "/" + token + "/";
  return std::unique_ptr<AssetServer>(new AssetServer(std::move(*listener), std::move(base_url),
                                                      std::move(token), std::move(allowed_root)));
}

// The acceptor thread reads listener_, token_ and allowed_root_, so they must be set before it
// starts.
AssetServer::AssetServer(platform::LoopbackListener listener, std::string base_url,
                         std::string token, std::string allowed_root)
    : listener_(std::move(listener)),
      base_url_(std::move(base_url)),
      token_(std::move(token)),
      allowed_root_(std::move(allowed_root)),
      acceptor_([this] { accept_loop(); }) {}

AssetServer::~AssetServer() {
  // Stopping the listener makes accept return nothing, which ends accept_loop so the join returns.
  listener_.shut_down();
  acceptor_.join();
}

void AssetServer::accept_loop() {
  while (auto accepted = listener_.accept()) {
    // Each connection owns copies of what it needs, so it may outlive the server.
    auto connection = std::make_shared<Connection>(std::move(*accepted));
    // Cancelling does nothing; a connection ends only when serve_connection returns.
    connection_runtime().spawn(
        {.run = [connection, token = token_,
                 root = allowed_root_] { serve_connection(*connection, token, root); },
         .cancel = [] {}});
  }
}

}  // namespace rw::assets
