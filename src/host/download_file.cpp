#include "host/download_file.hpp"

#include <optional>

#include "net/http_client.hpp"
#include "platform/file.hpp"

namespace rw::host {

namespace {

using Clock = ProgressMeter::Clock;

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

// One download in flight: the file, the meter and why it stopped, if it did.
class Transfer {
 public:
  Transfer(const std::string& url, const std::string& path, const EmitEvent& emit,
           const DownloadLimits& limits)
      : url_(url), path_(path), emit_(emit), limits_(limits) {}

  std::expected<void, std::string> run() {
    last_byte_ = Clock::now();
    const auto done = net::http_stream(
        {.url = url_,
         .headers = {{"Accept", "application/octet-stream"}},
         .timeout_ms = 0,
         .connect_timeout_ms = static_cast<long>(limits_.connect_timeout.count()),
         .max_redirects = kMaxRedirects,
         .user_agent = kUserAgent,
         .decode_content = false},
        {.on_head = [this](const net::HttpHead& head) { return start_body(head); },
         .on_body = [this](std::string_view chunk) { return body_chunk(chunk); },
         .on_progress = [this](std::uint64_t received) { return still_moving(received); }});
    if (!done) {
      if (failure_) return std::unexpected(*failure_);
      return std::unexpected(head_done_ ? body_failed(path_) : request_failed(url_));
    }
    if (!file_.close()) return std::unexpected(write_failed(path_));
    send("DOWNLOAD_FINISHED");
    return {};
  }

 private:
  bool start_body(const net::HttpHead& head) {
    head_done_ = true;
    if (!head.content_length) {
      failure_ = no_length(url_);
      return false;
    }
    auto file = platform::create_file(path_);
    if (!file) {
      failure_ = create_failed(path_);
      return false;
    }
    file_ = std::move(*file);
    meter_.emplace(*head.content_length, Clock::now());
    return true;
  }

  bool body_chunk(std::string_view chunk) {
    if (!platform::write_all(file_, chunk)) {
      failure_ = write_failed(path_);
      return false;
    }
    if (meter_->count(chunk.size(), Clock::now())) send("DOWNLOAD_PROGRESS");
    return true;
  }

  // Gives up on a peer that sends nothing for the stall time, before or after the head.
  bool still_moving(std::uint64_t received) {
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

  void send(std::string_view event) {
    try {
      emit_(event, download_progress_to_json(meter_->progress()));
    } catch (...) {
      // A window that cannot take the event does not stop the download.
    }
  }

  const std::string& url_;
  const std::string& path_;
  const EmitEvent& emit_;
  const DownloadLimits& limits_;
  bool head_done_ = false;
  platform::File file_;
  std::optional<ProgressMeter> meter_;
  std::optional<std::string> failure_;  // why a callback stopped the transfer
  std::uint64_t last_received_ = 0;
  Clock::time_point last_byte_;
};

}  // namespace

std::expected<void, std::string> download_file(const std::string& url, const std::string& path,
                                               const EmitEvent& emit,
                                               const DownloadLimits& limits) {
  return Transfer(url, path, emit, limits).run();
}

}  // namespace rw::host
