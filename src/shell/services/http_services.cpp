// HTTP for the page, limited to the vendor's service.

#include <algorithm>
#include <optional>

#include "bridge/command_args.hpp"
#include "net/http_client.hpp"
#include "net/vendor_url.hpp"
#include "shell/services/service_list.hpp"
#include "shell/shell_app.hpp"

namespace rw::shell {

namespace {

// Time-outs beyond this are taken as this (about 24 days), so that any number fits a long.
constexpr double kLongestTimeoutMs = 2147483647.0;

std::expected<net::HttpRequest, std::string> read_request(const bridge::CommandMessage& message) {
  bridge::CommandArgs args(message);
  net::HttpRequest request;
  request.url = args.text("url");
  request.method = args.optional_text("method", "GET");
  request.headers = args.optional_text_map("headers");
  const std::optional<double> timeout = args.optional_number("timeoutMs");
  if (args.error()) return std::unexpected(*args.error());
  if (timeout) {
    if (*timeout <= 0) {
      return std::unexpected(std::string("argument timeoutMs must be a positive number"));
    }
    request.timeout_ms = static_cast<long>(std::min(*timeout, kLongestTimeoutMs));
  }
  return request;
}

bridge::Json reply_json(const net::HttpResponse& response) {
  bridge::Json headers = bridge::Json::object();
  for (const auto& [name, value] : response.headers) headers[name] = value;
  return bridge::Json{{"status", response.status},
                      {"ok", response.status >= 200 && response.status <= 299},
                      {"headers", std::move(headers)},
                      {"body", response.body}};
}

}  // namespace

// Runs on a worker: the request blocks until the vendor's service has answered.
void http_fetch(const ServiceCall& call) {
  auto request = read_request(call.message);
  if (!request) return call.answer->reject(request.error());
  if (!net::is_under_base_url(request->url, call.app.config().vendor_base_url)) {
    return call.answer->reject("url not allowed: " + request->url);
  }
  auto response = net::http_request(*request);
  if (!response) return call.answer->reject(std::move(response.error()));
  call.answer->resolve(reply_json(*response));
}

void vendor_base_url(const ServiceCall& call) {
  call.answer->resolve(std::string(net::trimmed_base_url(call.app.config().vendor_base_url)));
}

}  // namespace rw::shell
