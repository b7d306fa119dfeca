/*
 * Downloads one HTTP or HTTPS URL into a local file with libcurl, writing the body to disk as it
 * arrives and reporting progress through the emit callback. download_file sets up an easy handle
 * and gives it a Transfer. The Transfer's three static callbacks receive header lines, body chunks
 * and progress ticks from curl_easy_perform and pass them to its member functions. The output file
 * is opened when the head of the final response ends and a content length is known. A callback
 * that stops the transfer leaves its reason in failure_ for run to return; progress events are
 * throttled by ProgressMeter, and DOWNLOAD_FINISHED follows the file's close.
 */
#include "host/download_file.hpp"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <optional>

namespace rw::host {

namespace {

using Clock = ProgressMeter::Clock;

constexpr long kBufferSize = 256 * 1024;
constexpr long kMaxRedirects = 10;
constexpr const char* kUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:91.0) Gecko/20100101 Firefox/91.0";

std::string request_failed(const std::string& url) {
  return "解析 `" + url + "` 文件失败";
}
std::string no_length(const std::string& url) {
  return "获取 `" + url + "` 文件大小失败";
}
std::string create_failed(const std::string& path) {
  return "创建 `" + path + "` 文件失败";
}
std::string body_failed(const std::string& path) {
  return "下载 `" + path + "` 文件失败";
}
std::string write_failed(const std::string& path) {
  return "写入 `" + path + "` 文件失败";
}

// write may store fewer bytes than asked, so the loop resumes after what was written. EINTR
// retries the same chunk. Any other error returns false, and part of the data may already be in
// the file.
bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t wrote = ::write(fd, data, size);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  return true;
}

// Header names are ASCII: other bytes never match a letter, whatever the locale says.
char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// std::equal reads prefix.size() characters of text, so the size comparison must come first to
// keep the read in bounds.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char a, char b) { return ascii_lower(a) == ascii_lower(b); });
}

// One download in flight: what libcurl's callbacks share.
class Transfer {
 public:
  Transfer(const std::string& url, const std::string& path, const EmitEvent& emit,
           const DownloadLimits& limits, CURL* curl)
      : url_(url), path_(path), emit_(emit), limits_(limits), curl_(curl) {}
  ~Transfer() { close_file(); }

  // curl_easy_perform blocks until the transfer ends. When a callback aborted it, failure_ holds
  // the exact reason; otherwise the message depends on whether the head had already ended.
  std::expected<void, std::string> run() {
    last_byte_ = Clock::now();
    const CURLcode result = curl_easy_perform(curl_);
    if (result != CURLE_OK) {
      if (failure_) return std::unexpected(*failure_);
      return std::unexpected(head_done_ ? body_failed(path_) : request_failed(url_));
    }
    // If the end of the final head was never seen, the file and meter are set up here. A known
    // length then still produces a file, possibly an empty one, and a missing length is reported.
    if (!meter_ && !start_body()) return std::unexpected(*failure_);
    // A failed close can mean the written data did not reach the disk, so it is reported as a
    // write failure.
    if (!close_file()) return std::unexpected(write_failed(path_));
    send("DOWNLOAD_FINISHED");
    return {};
  }

  // libcurl treats any return other than size * count as an error and aborts, so returning 0 stops
  // the transfer.
  static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self) {
    return static_cast<Transfer*>(self)->header_line({data, size * count}) ? size * count : 0;
  }

  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self) {
    return static_cast<Transfer*>(self)->body_chunk(data, size * count) ? size * count : 0;
  }

  // A nonzero return makes libcurl abort. Only the count of bytes received so far is used; the
  // totals are ignored.
  static int on_progress(void* self, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(self)->still_moving(received) ? 0 : 1;
  }

 private:
  // The head is complete at the blank line of the final response: not an interim 1xx one, nor
  // a redirect that libcurl goes on to follow.
  bool header_line(std::string_view line) {
    // Each status line starts a new response, so a Location header from an earlier response does
    // not count for this one.
    if (line.starts_with("HTTP/")) redirect_seen_ = false;
    if (starts_with_ignoring_case(line, "location:")) redirect_seen_ = true;
    if (line != "\r\n" && line != "\n") return true;
    long status = 0;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
    // For example, a 100 Continue or a 302 with Location is skipped as not final, while a 300 or
    // 304 without Location counts as the final head.
    if (status < 200 || (status / 100 == 3 && redirect_seen_)) return true;
    head_done_ = true;
    return start_body();
  }

  // A length of -1 means the server sent none. A length of 0 passes and creates an empty file.
  // O_TRUNC discards what an existing file held.
  bool start_body() {
    curl_off_t length = -1;
    curl_easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length < 0) {
      failure_ = no_length(url_);
      return false;
    }
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
      failure_ = create_failed(path_);
      return false;
    }
    meter_.emplace(static_cast<std::uint64_t>(length), Clock::now());
    return true;
  }

  // Returning false after a failed write makes libcurl stop. A progress event goes out only when
  // the meter reports that the emit interval has passed.
  bool body_chunk(const char* data, std::size_t size) {
    if (!write_all(fd_, data, size)) {
      failure_ = write_failed(path_);
      return false;
    }
    if (meter_->count(size, Clock::now())) send("DOWNLOAD_PROGRESS");
    return true;
  }

  // Gives up on a peer that sends nothing for the stall time, before or after the head.
  bool still_moving(curl_off_t received) {
    const auto now = Clock::now();
    if (received != last_received_) {
      last_received_ = received;
      last_byte_ = now;
      return true;
    }
    if (now - last_byte_ < limits_.stall_timeout) return true;
    failure_ = head_done_ ? body_failed(path_) : request_failed(url_);
    return false;
  }

  // EmitEvent is a std::function. The catch-all swallows exceptions from the emit call and from
  // building the JSON alike.
  void send(std::string_view event) {
    try {
      emit_(event, download_progress_to_json(meter_->progress()));
    } catch (...) {
      // A window that cannot take the event does not stop the download.
    }
  }

  // fd_ is set to -1 even when close fails, so the destructor's later call does nothing.
  bool close_file() {
    if (fd_ < 0) return true;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    return closed;
  }

  // These are references to download_file's arguments; the Transfer lives on download_file's stack
  // and ends before they do.
  const std::string& url_;
  const std::string& path_;
  const EmitEvent& emit_;
  const DownloadLimits& limits_;
  CURL* curl_;
  bool head_done_ = false;
  bool redirect_seen_ = false;
  int fd_ = -1;
  std::optional<ProgressMeter> meter_;
  std::optional<std::string> failure_;  // why a callback stopped the transfer
  curl_off_t last_received_ = 0;
  Clock::time_point last_byte_;
};

struct CurlCleanup {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct HeaderListCleanup {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

std::expected<void, std::string> download_file(const std::string& url, const std::string& path,
                                               const EmitEvent& emit,
                                               const DownloadLimits& limits) {
  // curl_global_init must run once per process before handles are made. call_once gives that when
  // several threads download at the same time.
  static std::once_flag curl_ready;
  std::call_once(curl_ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  std::unique_ptr<CURL, CurlCleanup> curl(curl_easy_init());
  if (!curl) return std::unexpected(request_failed(url));
  // Declaration order matters: the transfer is destroyed first, closing its file, then the header
  // list, then the handle that used both.
  std::unique_ptr<curl_slist, HeaderListCleanup> headers(
      curl_slist_append(nullptr, "Accept: application/octet-stream"));
  Transfer transfer(url, path, emit, limits, curl.get());

  CURL* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  // Both the first request and any redirect are limited to HTTP and HTTPS.
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(handle, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  // Stops libcurl from using signals for its timeouts, because this function may run on any
  // thread.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, kBufferSize);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(limits.connect_timeout.count()));
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &Transfer::on_header);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Transfer::on_body);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
  // Progress callbacks run only when NOPROGRESS is 0, and stall detection depends on them.
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &Transfer::on_progress);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
  return transfer.run();
}

}  // namespace rw::host
