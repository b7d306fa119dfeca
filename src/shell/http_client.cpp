/*
 * Wraps libcurl easy handles for one-shot HTTP work. http_request buffers the whole body and the
 * headers of the final response. http_download streams the body to a sink, follows redirects and
 * treats HTTP error statuses as failures. is_under_base_url compares URLs by their parsed parts.
 * Each call creates its own handle, and CurlDeleter frees it when the call returns.
 */
#include "shell/http_client.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>

namespace rw::shell {

namespace {

// One deleter with an overload per libcurl type, so each unique_ptr picks the matching cleanup
// call.
struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// libcurl aborts a transfer when a write callback returns fewer bytes than it was given; this one
// always takes them all.
size_t append_body(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

size_t stream_body(char* data, size_t size, size_t count, void* target) {
  const auto& sink = *static_cast<const std::function<bool(std::string_view)>*>(target);
  // When the sink returns false, returning 0 makes libcurl stop the transfer with a write error,
  // which perform reports.
  return sink(std::string_view(data, size * count)) ? size * count : 0;
}

size_t collect_header(char* data, size_t size, size_t count, void* target) {
  std::string_view line(data, size * count);
  auto& headers = *static_cast<HttpHeaders*>(target);
  // The callback also receives the status line, so clearing there keeps only the last response's
  // headers. Names are lowercased; values lose leading blanks and the trailing CRLF.
  if (line.starts_with("HTTP/")) headers.clear();  // a new response (after 100 Continue)
  const size_t colon = line.find(':');
  if (colon != std::string_view::npos) {
    std::string name(line.substr(0, colon));
    std::ranges::transform(name, name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
      value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.remove_suffix(1);
    headers.emplace_back(std::move(name), std::string(value));
  }
  return size * count;
}

std::unique_ptr<CURL, CurlDeleter> new_handle(const std::string& url, long timeout_ms) {
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return curl;
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  // Only http and https are allowed, including for redirects in http_download.
  curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
  // NOSIGNAL stops libcurl from using signals for its timeouts, which matters when requests run on
  // several threads.
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, timeout_ms);
  // An empty string offers every encoding libcurl supports and makes it decompress the body.
  curl_easy_setopt(curl.get(), CURLOPT_ACCEPT_ENCODING, "");
  return curl;
}

std::expected<long, std::string> perform(CURL* curl) {
  // Only transport failures are errors here; any HTTP status, 404 included, is returned as a
  // success value.
  if (const CURLcode code = curl_easy_perform(curl); code != CURLE_OK) {
    return std::unexpected(std::string(curl_easy_strerror(code)));
  }
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

std::optional<std::string> url_part(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, CURLU_DEFAULT_PORT) != CURLUE_OK) return std::nullopt;
  std::string value(text);
  curl_free(text);
  return value;
}

}  // namespace

std::expected<HttpResponse, std::string> http_request(const HttpRequest& request) {
  auto curl = new_handle(request.url, request.timeout_ms);
  if (!curl) return std::unexpected(std::string("cannot start an HTTP request"));
  HttpResponse response;
  std::unique_ptr<curl_slist, CurlDeleter> headers;
  for (const auto& [name, value] : request.headers) {
    const std::string line = name + ": " + value;
    // curl_slist_append returns the new list head, so ownership moves out and back to keep the
    // unique_ptr holding the current head.
    headers.reset(curl_slist_append(headers.release(), line.c_str()));
  }
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
  if (request.method == "HEAD") {
    curl_easy_setopt(curl.get(), CURLOPT_NOBODY, 1L);
  } else if (request.method != "GET") {
    // Methods other than GET and HEAD are sent as a custom verb; the body is still collected.
    curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, append_body);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &response.body);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, collect_header);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &response.headers);
  auto status = perform(curl.get());
  if (!status) return std::unexpected(status.error());
  response.status = *status;
  return response;
}

std::expected<long, std::string> http_download(const std::string& url, long timeout_ms,
                                               const std::function<bool(std::string_view)>& sink) {
  auto curl = new_handle(url, timeout_ms);
  if (!curl) return std::unexpected(std::string("cannot start an HTTP request"));
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
  // With FAILONERROR, a status of 400 or more fails the transfer before an error body reaches the
  // sink.
  curl_easy_setopt(curl.get(), CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, stream_body);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &sink);
  return perform(curl.get());
}

bool is_under_base_url(std::string_view url, std::string_view base) {
  std::unique_ptr<CURLU, CurlDeleter> target(curl_url());
  std::unique_ptr<CURLU, CurlDeleter> allowed(curl_url());
  if (curl_url_set(target.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK ||
      curl_url_set(allowed.get(), CURLUPART_URL, std::string(base).c_str(), 0) != CURLUE_OK) {
    return false;
  }
  for (CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
    const auto wanted = url_part(allowed.get(), part);
    if (!wanted || url_part(target.get(), part) != wanted) return false;
  }
  // Any URL that carries user info is refused, whatever the base.
  if (url_part(target.get(), CURLUPART_USER)) return false;
  std::string prefix = url_part(allowed.get(), CURLUPART_PATH).value_or("/");
  const std::string path = url_part(target.get(), CURLUPART_PATH).value_or("/");
  if (!prefix.ends_with('/')) prefix += '/';
  return path.starts_with(prefix) || path + "/" == prefix;
}

}  // namespace rw::shell
