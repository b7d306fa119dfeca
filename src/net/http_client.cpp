/*
 * Drives libcurl easy transfers. http_stream configures one handle from an HttpRequest and hands a
 * Transfer to libcurl's header, body and progress callbacks, and http_request collects what those
 * deliver into an HttpResponse. Transfer gathers the headers of each response and decides at each
 * head's blank line whether that head is the final one. It calls on_head at most once, and before
 * any body chunk. A callback returning false makes the matching libcurl callback report failure,
 * which ends curl_easy_perform with an error. is_under_base_url compares URL parts parsed through
 * the CURLU API.
 */
#include "net/http_client.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "platform/ascii_case.hpp"

namespace rw::net {

namespace {

// The receive buffer size asked of libcurl: 256 KiB.
constexpr long kBufferSize = 256 * 1024;

// One deleter type serves the three libcurl handle kinds, chosen by overload.
struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// One transfer in flight: what libcurl's callbacks share.
class Transfer {
 public:
  Transfer(CURL* curl, const HttpRequest& request, const HttpStream& stream)
      : curl_(curl), request_(request), stream_(stream) {}

  // A callback that returned false surfaces here as libcurl's error text. If a successful transfer
  // passed no head on, the head is sent after the fact, so on_head has run before a successful
  // return.
  std::expected<long, std::string> run() {
    if (const CURLcode code = curl_easy_perform(curl_); code != CURLE_OK) {
      return std::unexpected(std::string(curl_easy_strerror(code)));
    }
    if (!head_sent_ && !send_head()) {
      return std::unexpected(std::string(curl_easy_strerror(CURLE_WRITE_ERROR)));
    }
    return status();
  }

  static size_t on_header(char* data, size_t size, size_t count, void* self) {
    // libcurl treats any return other than the byte count as a write error and stops the transfer.
    return static_cast<Transfer*>(self)->header_line({data, size * count}) ? size * count : 0;
  }
  static size_t on_body(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    // Sends the head first if it has not gone out yet, so on_head always precedes the first chunk.
    if (!transfer->head_sent_ && !transfer->send_head()) return 0;
    return transfer->stream_.on_body({data, size * count}) ? size * count : 0;
  }
  static int on_progress(void* self, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
    // A nonzero return aborts the transfer.
    return static_cast<Transfer*>(self)->stream_.on_progress(static_cast<std::uint64_t>(received))
               ? 0
               : 1;
  }

 private:
  long status() const {
    long status = 0;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
    return status;
  }

  // Collects the headers of each response; the head is complete at the blank line of the final
  // one.
  bool header_line(std::string_view line) {
    // A status line opens a new response, such as an interim 1xx or a followed redirect, so the
    // headers of the previous one are dropped.
    if (line.starts_with("HTTP/")) {
      head_.headers.clear();
      redirect_seen_ = false;
    }
    if (line == "\r\n" || line == "\n") {
      const long code = status();
      // When redirects are on, libcurl follows a 3xx that has a Location header, so that head is
      // not final. For example, a 301 with Location under max_redirects 5 is skipped, while a 302
      // without Location is delivered.
      const bool followed = request_.max_redirects != 0 && code / 100 == 3 && redirect_seen_;
      // 1xx heads are skipped. A blank line that comes after the head was sent, as after trailers,
      // changes nothing.
      if (code < 200 || followed || head_sent_) return true;
      return send_head();
    }
    const size_t colon = line.find(':');
    // Lines without a colon, the status line among them, are not headers and are skipped.
    if (colon == std::string_view::npos) return true;
    std::string name = platform::ascii_lower(line.substr(0, colon));
    std::string_view value = line.substr(colon + 1);
    // Leading spaces and tabs are removed from the value. At the end, only CR and LF are removed.
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
      value.remove_prefix(1);
    }
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.remove_suffix(1);
    if (name == "location") redirect_seen_ = true;
    head_.headers.emplace_back(std::move(name), std::string(value));
    return true;
  }

  bool send_head() {
    // The flag is set before on_head runs, so a head is handed on at most once even when the
    // callback refuses it.
    head_sent_ = true;
    head_.status = status();
    curl_off_t length = -1;
    curl_easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // libcurl reports -1 when the length is unknown, and content_length then stays empty.
    if (length >= 0) head_.content_length = static_cast<std::uint64_t>(length);
    return stream_.on_head(head_);
  }

  CURL* curl_;
  const HttpRequest& request_;
  const HttpStream& stream_;
  HttpHead head_;
  bool head_sent_ = false;
  bool redirect_seen_ = false;
};

std::optional<std::string> url_part(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, CURLU_DEFAULT_PORT) != CURLUE_OK) return std::nullopt;
  std::string value(text);
  curl_free(text);
  return value;
}

}  // namespace

std::expected<long, std::string> http_stream(const HttpRequest& request, const HttpStream& stream) {
  static std::once_flag curl_ready;
  // libcurl's global setup runs once per process, on whichever thread gets here first.
  std::call_once(curl_ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return std::unexpected(std::string("cannot start an HTTP request"));
  CURL* handle = curl.get();
  std::unique_ptr<curl_slist, CurlDeleter> headers;
  for (const auto& [name, value] : request.headers) {
    const std::string line = name + ": " + value;
    // curl_slist_append returns the head of the list, which the unique_ptr takes back.
    headers.reset(curl_slist_append(headers.release(), line.c_str()));
  }
  // The Transfer stays on this frame until curl_easy_perform returns, because the callbacks hold
  // its address.
  Transfer transfer(handle, request, stream);

  curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  // Only http and https are allowed, both here and for redirects below.
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps libcurl from using signals, which matters when transfers run on several threads.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, kBufferSize);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, request.timeout_ms);
  if (request.connect_timeout_ms > 0) {
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, request.connect_timeout_ms);
  }
  if (request.max_redirects != 0) {
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, request.max_redirects);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  }
  if (!request.user_agent.empty()) {
    curl_easy_setopt(handle, CURLOPT_USERAGENT, request.user_agent.c_str());
  }
  if (request.fail_on_error) curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
  // An empty string asks for every encoding libcurl supports, and libcurl decodes the body before
  // on_body sees it.
  if (request.decode_content) curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  // HEAD needs NOBODY to skip the body. GET is libcurl's default, and any other method is sent as
  // written.
  if (request.method == "HEAD") {
    curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
  } else if (request.method != "GET") {
    curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &Transfer::on_header);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Transfer::on_body);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
  // libcurl leaves progress callbacks off by default, so they are switched on only when one is
  // given.
  if (stream.on_progress) {
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &Transfer::on_progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
  }
  return transfer.run();
}

std::expected<HttpResponse, std::string> http_request(const HttpRequest& request) {
  HttpResponse response;
  auto status = http_stream(request, {.on_head =
                                          [&](const HttpHead& head) {
                                            response.headers = head.headers;
                                            return true;
                                          },
                                      .on_body =
                                          [&](std::string_view chunk) {
                                            response.body.append(chunk);
                                            return true;
                                          }});
  // The status comes from the final response, the headers from on_head.
  if (!status) return std::unexpected(status.error());
  response.status = *status;
  return response;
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
  // A URL that carries a user name is rejected outright.
  if (url_part(target.get(), CURLUPART_USER)) return false;
  std::string prefix = url_part(allowed.get(), CURLUPART_PATH).value_or("/");
  const std::string path = url_part(target.get(), CURLUPART_PATH).value_or("/");
  // Ending the prefix with "/" stops "/apix" matching base "/api". With prefix "/api/", "/api/x"
  // matches through starts_with and "/api" through the second test.
  if (!prefix.ends_with('/')) prefix += '/';
  return path.starts_with(prefix) || path + "/" == prefix;
}

}  // namespace rw::net
