// HTTP for the page, limited to the vendor's service.

#include "bridge/command_args.hpp"
#include "net/http_client.hpp"
#include "net/vendor_url.hpp"
#include "shell/services/service_list.hpp"
#include "shell/shell_app.hpp"

namespace rw::shell {

namespace {

std::expected<net::HttpRequest, std::string> read_request(const bridge::CommandMessage& message) {
  bridge::CommandArgs args(message);
  net::HttpRequest request;
  request.url = args.text("url");
  request.method = args.optional_text("method", "GET");
  if (args.error()) return std::unexpected(*args.error());
  if (const bridge::Json* headers = args.optional_value("headers");
      headers != nullptr && headers->is_object()) {
    for (const auto& [name, value] : headers->items()) {
      request.headers.emplace_back(name,
                                   value.is_string() ? value.get<std::string>() : value.dump());
    }
  }
  if (const bridge::Json* timeout = args.optional_value("timeoutMs");
      timeout != nullptr && !timeout->is_null()) {
    if (!timeout->is_number() || timeout->get<double>() <= 0) {
      return std::unexpected(std::string("argument timeoutMs must be a positive number"));
    }
    request.timeout_ms = static_cast<long>(timeout->get<double>());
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
