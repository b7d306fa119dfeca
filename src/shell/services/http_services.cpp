// HTTP for the page, limited to the vendor's service.

#include <algorithm>
#include <optional>

#include "shell/http_client.hpp"
#include "shell/services/service_args.hpp"
#include "shell/services/service_list.hpp"
#include "shell/shell_app.hpp"
#include "shell/vendor_url.hpp"

namespace rw::shell {

namespace {

// Time-outs beyond this are taken as this (about 24 days), so that any number fits a long.
constexpr double kLongestTimeoutMs = 2147483647.0;

std::expected<HttpRequest, std::string> read_request(const bridge::Json& args) {
  ServiceArgs reader(args);
  HttpRequest request;
  request.url = reader.text("url");
  request.method = reader.optional_text("method", "GET");
  request.headers = reader.optional_text_map("headers");
  const std::optional<double> timeout = reader.optional_number("timeoutMs");
  if (reader.error()) return std::unexpected(*reader.error());
  if (timeout) {
    if (*timeout <= 0) {
      return std::unexpected(std::string("argument timeoutMs must be a positive number"));
    }
    request.timeout_ms = static_cast<long>(std::min(*timeout, kLongestTimeoutMs));
  }
  return request;
}

bridge::Json reply_json(const HttpResponse& response) {
  bridge::Json headers = bridge::Json::object();
  for (const auto& [name, value] : response.headers) headers[name] = value;
  return bridge::Json{{"status", response.status},
                      {"ok", response.status >= 200 && response.status <= 299},
                      {"headers", std::move(headers)},
                      {"body", response.body}};
}

}  // namespace

void http_fetch(ServiceCall& call) {
  auto request = read_request(call.args);
  if (!request) {
    call.responder->reject(request.error());
    return;
  }
  if (!is_under_base_url(request->url, call.app.config().vendor_base_url)) {
    call.responder->reject("url not allowed: " + request->url);
    return;
  }
  answer_in_background(
      call, [request = std::move(*request)]() -> std::expected<bridge::Json, std::string> {
        auto response = http_request(request);
        if (!response) return std::unexpected(std::move(response.error()));
        return reply_json(*response);
      });
}

void vendor_base_url(ServiceCall& call) {
  call.responder->resolve(std::string(trimmed_base_url(call.app.config().vendor_base_url)));
}

}  // namespace rw::shell
