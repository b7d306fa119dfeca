#pragma once

// The one HTTP client of the host (libcurl): whole requests, streamed transfers, URL rules.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rw::net {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string url;
  std::string method = "GET";
  HttpHeaders headers = {};
  long timeout_ms = 30000;      // the whole transfer; 0: no limit
  long connect_timeout_ms = 0;  // 0: libcurl's own
  long max_redirects = 0;       // redirects followed (http and https only); -1: no limit
  std::string user_agent = {};  // empty: none sent
  bool fail_on_error = false;   // a status of 400 or more ends the transfer with an error
  bool decode_content = true;   // asks for compressed bodies and hands them on decoded
};

// The head of the final response: not an interim 1xx one, nor a redirect that is followed.
struct HttpHead {
  long status = 0;
  HttpHeaders headers;  // names in lower case, in the order received
  std::optional<std::uint64_t> content_length;
};

struct HttpResponse {
  long status = 0;
  HttpHeaders headers;  // names in lower case, in the order received
  std::string body;
};

// What a streamed transfer hands on; each returns false to stop the transfer.
struct HttpStream {
  std::function<bool(const HttpHead& head)> on_head;  // once, before the body
  std::function<bool(std::string_view chunk)> on_body;
  // Bytes of the body received so far, called now and then even while nothing arrives.
  std::function<bool(std::uint64_t received)> on_progress = {};
};

// Runs one request to its end and keeps the body. Blocks: call it off the main thread.
std::expected<HttpResponse, std::string> http_request(const HttpRequest& request);

// Runs one request, handing its head and body on as they arrive; gives the final status, or
// libcurl's error text (also when a callback stopped the transfer). Blocks.
std::expected<long, std::string> http_stream(const HttpRequest& request, const HttpStream& stream);

// True when `url` has the scheme, host and port of `base` and a path at or below its path.
bool is_under_base_url(std::string_view url, std::string_view base);

}  // namespace rw::net
