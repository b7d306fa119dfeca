/*
 * Serves local files over HTTP on a kernel-chosen loopback port. Every URL path must start with a
 * random token segment, and the rest, percent-decoded, is an absolute file path checked by
 * AssetFile against the allowed root. start binds the socket and builds the base URL, and the
 * constructor starts an acceptor thread. Each accepted connection runs serve_connection on its own
 * detached thread, reading request heads and answering them until answer asks to close, a read
 * fails or the idle timeout passes. The destructor shuts down the listener so that accept fails,
 * then joins the acceptor.
 */
#include "shell/asset_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sodium.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>

#include "log.hpp"
#include "shell/asset_file.hpp"
#include "shell/byte_range.hpp"
#include "shell/mime_type.hpp"

namespace rw::shell {

namespace {

// The size is checked before each recv, so the buffer can reach this plus one 4096-byte chunk
// before the request is refused.
constexpr size_t kMaxHeaderBytes = 16 * 1024;
// This is applied as SO_RCVTIMEO, so a recv that waits this long fails and ends the connection.
constexpr int kIdleSeconds = 60;

struct Request {
  std::string method;
  std::string target;
  std::string range;
  bool keep_alive = true;
};

// 16 random bytes become 32 hex characters; the extra byte in hex holds the terminator that
// sodium_bin2hex writes.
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

// "a%2Fb" decodes to "a/b", while "ab%2" fails because a '%' needs two characters after it. '+' is
// kept as it is.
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
  // A decoded NUL is refused because the path is later passed to open as a C string, where it
  // would cut the name short.
  if (out.find('\0') != std::string::npos) return std::nullopt;
  return out;
}

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Reads one request head; `buffer` keeps bytes read past it.
std::optional<Request> read_request(int socket, std::string& buffer) {
  size_t end;
  // The loop reads until the blank line ending the head; bytes after it stay in buffer for the
  // next pipelined request.
  while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
    if (buffer.size() > kMaxHeaderBytes) return std::nullopt;
    char chunk[4096];
    const ssize_t got = recv(socket, chunk, sizeof chunk, 0);
    if (got <= 0) return std::nullopt;
    buffer.append(chunk, static_cast<size_t>(got));
  }
  const std::string head = buffer.substr(0, end);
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
  // Any version other than exactly "HTTP/1.0" keeps the connection open by default; a Connection
  // header below can override this either way.
  request.keep_alive = line.substr(second_space + 1) != "HTTP/1.0";

  size_t position = line_end == std::string::npos ? head.size() : line_end + 2;
  while (position < head.size()) {
    size_t next = head.find("\r\n", position);
    if (next == std::string::npos) next = head.size();
    const std::string_view header = std::string_view(head).substr(position, next - position);
    position = next + 2;
    const size_t colon = header.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = header.substr(0, colon);
    std::string_view value = header.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    if (iequals(name, "Range")) request.range = value;
    if (iequals(name, "Connection")) {
      if (iequals(value, "close")) request.keep_alive = false;
      if (iequals(value, "keep-alive")) request.keep_alive = true;
    }
  }
  return request;
}

bool send_all(int socket, std::string_view data) {
  while (!data.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE.
    const ssize_t sent = send(socket, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

// Sends an empty-bodied response. Each header in extra_headers must end with CRLF, since one more
// CRLF closes the head.
bool send_status(int socket, std::string_view status, std::string_view extra_headers = {}) {
  std::string response = "HTTP/1.1 " + std::string(status) +
                         "\r\nContent-Length: 0\r\nCache-Control: no-store\r\n" +
                         std::string(extra_headers) + "\r\n";
  return send_all(socket, response);
}

bool send_file_range(int socket, int fd, uint64_t offset, uint64_t count) {
  off_t position = static_cast<off_t>(offset);
  while (count > 0) {
    // sendfile advances position itself; short sends loop until count reaches zero.
    const ssize_t sent = sendfile(socket, fd, &position, count);
    if (sent <= 0) return false;
    count -= static_cast<uint64_t>(sent);
  }
  return true;
}

// Answers one request; false when the connection is to be closed.
bool answer(int socket, const Request& request, const std::string& token,
            const std::string& allowed_root) {
  const bool head_only = request.method == "HEAD";
  if (request.method != "GET" && !head_only) {
    send_status(socket, "405 Method Not Allowed", "Allow: GET, HEAD\r\n");
    return request.keep_alive;
  }
  std::string_view target = request.target;
  target = target.substr(0, target.find('?'));
  target = target.substr(0, target.find('#'));
  const std::string prefix = "/" + token + "/";
  // A target without the token is answered and the connection is then dropped, as is a path that
  // fails to decode.
  if (!target.starts_with(prefix)) {
    send_status(socket, "404 Not Found");
    return false;
  }
  const auto path = percent_decode(target.substr(prefix.size()));
  if (!path) {
    send_status(socket, "400 Bad Request");
    return false;
  }
  auto file = AssetFile::open(*path, allowed_root);
  if (!file) {
    if (file.error() == AssetFile::Refusal::kOutsideAllowedFolder) {
      RW_LOG_WARN("asset refused outside the work directory: {}", *path);
      send_status(socket, "403 Forbidden");
    } else {
      send_status(socket, "404 Not Found");
    }
    // Missing or refused files keep the connection alive when the client asked for that.
    return request.keep_alive;
  }

  const uint64_t size = file->size();
  const ByteRange range = parse_byte_range(request.range, size);
  if (range.kind == ByteRange::Kind::kUnsatisfiable) {
    send_status(socket, "416 Range Not Satisfiable",
                "Content-Range: bytes */" + std::to_string(size) + "\r\n");
    return request.keep_alive;
  }
  const bool partial = range.kind == ByteRange::Kind::kPart;
  const uint64_t first = partial ? range.first : 0;
  // For a range of 100-199 on a 1000-byte file, count is 100 and Content-Range reads "bytes
  // 100-199/1000".
  const uint64_t count = partial ? range.last - range.first + 1 : size;
  std::string head = partial ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
  head += "Content-Type: " + std::string(mime_type_for(file->canonical_path())) + "\r\n";
  head += "Content-Length: " + std::to_string(count) + "\r\n";
  head += "Accept-Ranges: bytes\r\nCache-Control: no-store\r\n";
  if (partial) {
    head += "Content-Range: bytes " + std::to_string(range.first) + "-" +
            std::to_string(range.last) + "/" + std::to_string(size) + "\r\n";
  }
  if (!request.keep_alive) head += "Connection: close\r\n";
  head += "\r\n";
  if (!send_all(socket, head)) return false;
  // HEAD gets the same headers, including the full Content-Length, but no body.
  if (!head_only && !send_file_range(socket, file->fd(), first, count)) return false;
  return request.keep_alive;
}

// Takes its own copies of the token and root, so it does not depend on the server object.
void serve_connection(int socket, std::string token, std::string allowed_root) {
  timeval idle{kIdleSeconds, 0};
  setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &idle, sizeof idle);
  std::string buffer;
  while (auto request = read_request(socket, buffer)) {
    if (!answer(socket, *request, token, allowed_root)) break;
  }
  close(socket);
}

}  // namespace

std::expected<std::unique_ptr<AssetServer>, std::string> AssetServer::start(
    std::string allowed_root) {
  // libsodium must be initialised before randombytes_buf is used.
  if (sodium_init() < 0) return std::unexpected(std::string("libsodium failed to start"));
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) return std::unexpected(std::string("socket: ") + std::strerror(errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 64) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // errno is saved before close can change it.
    const std::string error = std::strerror(errno);
    close(listener);
    return std::unexpected("cannot listen on 127.0.0.1: " + error);
  }
  std::string token = random_token();
  std::string base_url =
      "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/" + token + "/";
  return std::unique_ptr<AssetServer>(
      new AssetServer(listener, std::move(base_url), std::move(token), std::move(allowed_root)));
}

AssetServer::AssetServer(int listener, std::string base_url, std::string token,
                         std::string allowed_root)
    : listener_(listener),
      base_url_(std::move(base_url)),
      token_(std::move(token)),
      allowed_root_(std::move(allowed_root)),
      acceptor_([this] { accept_loop(); }) {}

AssetServer::~AssetServer() {
  // shutdown makes the blocked accept4 fail so accept_loop returns and join can finish;
  // connections already accepted keep running on their own threads.
  shutdown(listener_, SHUT_RDWR);
  acceptor_.join();
  close(listener_);
}

void AssetServer::accept_loop() {
  for (;;) {
    const int socket = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // the listener was shut down
    }
    // Each connection owns copies of what it needs, so it may outlive the server.
    std::thread(serve_connection, socket, token_, allowed_root_).detach();
  }
}

}  // namespace rw::shell
