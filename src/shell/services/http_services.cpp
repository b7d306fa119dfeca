// HTTP for the page, limited to the vendor's service.

#include <thread>

#include "shell/http_client.hpp"
#include "shell/services/service_args.hpp"
#include "shell/services/service_list.hpp"
#include "shell/shell_app.hpp"
#include "shell/vendor_url.hpp"

namespace rw::shell {

namespace {

std::expected<HttpRequest, std::string> read_request(const bridge::Json& args) {
  ServiceArgs reader(args);
  HttpRequest request;
  request.url = reader.text("url");
  request.method = reader.optional_text("method", "GET");
  if (reader.error()) return std::unexpected(*reader.error());
  if (const auto headers = args.find("headers"); headers != args.end() && headers->is_object()) {
    for (const auto& [name, value] : headers->items()) {
      request.headers.emplace_back(name,
                                   value.is_string() ? value.get<std::string>() : value.dump());
    }
  }
  if (const auto timeout = args.find("timeoutMs"); timeout != args.end() && !timeout->is_null()) {
    if (!timeout->is_number() || timeout->get<double>() <= 0) {
      return std::unexpected(std::string("argument timeoutMs must be a positive number"));
    }
    request.timeout_ms = static_cast<long>(timeout->get<double>());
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
  std::thread([request = std::move(*request), responder = call.responder] {
    if (auto response = http_request(request); response) {
      responder->resolve(reply_json(*response));
    } else {
      responder->reject(std::move(response.error()));
    }
  }).detach();
}

void vendor_base_url(ServiceCall& call) {
  call.responder->resolve(std::string(trimmed_base_url(call.app.config().vendor_base_url)));
}

}  // namespace rw::shell
