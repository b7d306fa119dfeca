#pragma once

#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rw::shell {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string url;
  std::string method = "GET";
  HttpHeaders headers = {};
  long timeout_ms = 30000;
};

struct HttpResponse {
  long status = 0;
  HttpHeaders headers;  // names in lower case, in the order received
  std::string body;
};

// Runs one request to its end (redirects are not followed). Blocks: call it off the main thread.
std::expected<HttpResponse, std::string> http_request(const HttpRequest& request);

// Streams the body of a GET into `sink`, which returns false to stop. Gives the status.
std::expected<long, std::string> http_download(const std::string& url, long timeout_ms,
                                               const std::function<bool(std::string_view)>& sink);

// True when `url` has the scheme, host and port of `base` and a path at or below its path.
bool is_under_base_url(std::string_view url, std::string_view base);

}  // namespace rw::shell
