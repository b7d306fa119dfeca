/*
 * Exercises download_file against a local test HTTP server that all the tests share. Each test
 * gets its own mkdtemp folder. `download` records every event with its arrival time under a mutex,
 * and `events` filters them by name once the call has returned. The tests pin the finish and
 * progress payloads, progress throttling, the request headers, and redirect and status handling.
 * They also cover locale-independent header matching, plus the error text and file state for each
 * failure: no length, no folder, a cut or stalled body, and no response.
 */
#include "host/download_file.hpp"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "support/built_locale.hpp"
#include "test_http_server.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Event {
  std::string name;
  nlohmann::ordered_json payload;
  Clock::time_point at;
};

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

class DownloadFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "rw_download_XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place and returns that buffer, so dir_ receives the unique
    // name.
    dir_ = ::mkdtemp(pattern.data());
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::expected<void, std::string> download(const std::string& url, const fs::path& path,
                                            const rw::host::DownloadLimits& limits = {}) {
    return rw::host::download_file(
        url, path.string(),
        [this](std::string_view name, const nlohmann::ordered_json& payload) {
          std::lock_guard lock(mutex_);
          events_.push_back({std::string(name), payload, Clock::now()});
        },
        limits);
  }

  // Reads without the mutex; every caller uses it only after download has returned.
  std::vector<Event> events(std::string_view name) {
    std::vector<Event> found;
    for (const Event& event : events_) {
      if (event.name == name) found.push_back(event);
    }
    return found;
  }

  static rw::test::TestHttpServer& server() {
    // One server per process, started on first use and kept for every test.
    static rw::test::TestHttpServer instance;
    return instance;
  }

  fs::path dir_;
  std::mutex mutex_;
  std::vector<Event> events_;
};

// The old content must be truncated even though no byte arrives, and a single finish event with
// zero counts must be the only event.
TEST_F(DownloadFile, EmptyBodyEmptiesTheFileAndOnlyFinishes) {
  const fs::path file = dir_ / "empty.bin";
  std::ofstream(file) << "old content";
  ASSERT_TRUE(download(server().url("/bytes?size=0"), file).has_value());
  EXPECT_EQ(fs::file_size(file), 0u);
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0].name, "DOWNLOAD_FINISHED");
  EXPECT_EQ(events_[0].payload.dump(),
            R"({"filesize":0,"transfered":0,"transfer_rate":0.0,"percentage":0.0})");
}

// The test expects no progress event for this body, only the finish event with the full count.
TEST_F(DownloadFile, FastBodyOnlyFinishesWithFullCount) {
  const fs::path file = dir_ / "fast.bin";
  ASSERT_TRUE(download(server().url("/bytes?size=3000"), file).has_value());
  EXPECT_EQ(fs::file_size(file), 3000u);
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0].name, "DOWNLOAD_FINISHED");
  EXPECT_EQ(events_[0].payload["transfered"], 3000);
  EXPECT_EQ(events_[0].payload["percentage"], 100.0);
}

// A 404 page is saved like any other body, and the redirect ends at a 500-byte body.
TEST_F(DownloadFile, AnyStatusIsDownloadedAndRedirectsAreFollowed) {
  const fs::path page = dir_ / "page.html";
  ASSERT_TRUE(download(server().url("/not_found"), page).has_value());
  EXPECT_EQ(read_all(page), "<html><body>404 Not Found</body></html>");
  const fs::path moved = dir_ / "moved.bin";
  ASSERT_TRUE(download(server().url("/redirect?size=500"), moved).has_value());
  EXPECT_EQ(fs::file_size(moved), 500u);
  EXPECT_EQ(events("DOWNLOAD_FINISHED").size(), 2u);
}

// Header names match by their ASCII letters alone, whatever the locale (GTK sets the user's): in
// a Turkish single-byte locale tolower('I') is not 'i', and the byte 0xDD ("İ") becomes 'i'.
TEST_F(DownloadFile, HeaderNamesMatchInAnyLocale) {
  // The test is skipped where the Turkish single-byte locale cannot be built.
  const rw::test::BuiltLocale turkish("tr_TR", "ISO-8859-9");
  if (!turkish.failure().empty()) GTEST_SKIP() << turkish.failure();
  const fs::path choices = dir_ / "choices.txt";
  const auto result = download(server().url("/not_a_redirect"), choices);
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(read_all(choices), "pick one");
}

TEST_F(DownloadFile, SendsTheTwoRequestHeaders) {
  const fs::path file = dir_ / "headers.txt";
  ASSERT_TRUE(download(server().url("/headers"), file).has_value());
  EXPECT_EQ(read_all(file),
            "Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:91.0) Gecko/20100101 Firefox/91.0\n"
            "application/octet-stream");
}

// Twenty pieces spread over time must give at least three progress events, each with a finite
// positive rate.
TEST_F(DownloadFile, SlowBodyThrottlesProgress) {
  const fs::path file = dir_ / "slow.bin";
  ASSERT_TRUE(download(server().url("/slow?size=3000&pieces=20"), file).has_value());
  const auto progress = events("DOWNLOAD_PROGRESS");
  ASSERT_GE(progress.size(), 3u);
  for (std::size_t i = 0; i < progress.size(); ++i) {
    const double rate = progress[i].payload["transfer_rate"].get<double>();
    EXPECT_TRUE(std::isfinite(rate) && rate > 0) << rate;
    if (i == 0) continue;
    // Measured where the events arrive, so a little jitter is allowed.
    EXPECT_GE(progress[i].at - progress[i - 1].at, 98ms) << i;
    // An event only goes with a new chunk.
    EXPECT_GT(progress[i].payload["transfered"], progress[i - 1].payload["transfered"]) << i;
  }
  const auto finished = events("DOWNLOAD_FINISHED");
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0].payload["transfered"], 3000);
  // The finish event must be the last one recorded.
  EXPECT_EQ(events_.back().name, "DOWNLOAD_FINISHED");
}

// A chunked reply carries no length, so the call must fail while the file keeps its old content
// and no event is sent.
TEST_F(DownloadFile, NoLengthFailsBeforeTouchingTheFile) {
  const fs::path file = dir_ / "kept.bin";
  std::ofstream(file) << "keep me";
  const std::string url = server().url("/chunked");
  EXPECT_EQ(download(url, file).error(), "获取 `" + url + "` 文件大小失败");
  EXPECT_EQ(read_all(file), "keep me");
  EXPECT_TRUE(events_.empty());
}

TEST_F(DownloadFile, MissingFolderFailsToCreate) {
  const fs::path file = dir_ / "missing" / "file.bin";
  EXPECT_EQ(download(server().url("/bytes"), file).error(),
            "创建 `" + file.string() + "` 文件失败");
  EXPECT_TRUE(events_.empty());
}

// The test expects the cut body to stop at 2000 of 4000 bytes. It expects the stalled one to leave
// 10 bytes after pausing longer than the 1 s stall_timeout. Both files keep what arrived, and no
// finish event is sent.
TEST_F(DownloadFile, BrokenOrStalledBodyKeepsThePartialFile) {
  const fs::path cut = dir_ / "cut.bin";
  EXPECT_EQ(download(server().url("/cut?size=4000"), cut).error(),
            "下载 `" + cut.string() + "` 文件失败");
  EXPECT_EQ(fs::file_size(cut), 2000u);

  const fs::path stalled = dir_ / "stalled.bin";
  rw::host::DownloadLimits limits;
  limits.stall_timeout = 1s;
  EXPECT_EQ(download(server().url("/stall?size=1000&seconds=4"), stalled, limits).error(),
            "下载 `" + stalled.string() + "` 文件失败");
  EXPECT_EQ(fs::file_size(stalled), 10u);
  EXPECT_TRUE(events("DOWNLOAD_FINISHED").empty());
}

// Binding to port 0 lets the system pick a free loopback port. Closing the socket leaves that port
// unused, so connecting to it gets no response.
int unused_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

TEST_F(DownloadFile, RequestThatGetsNoResponse) {
  const fs::path file = dir_ / "never.bin";
  // An unreachable port, a string that is not a URL and a file URL must all fail with the same
  // error, create no file and send no event.
  for (const std::string& url : {"http://127.0.0.1:" + std::to_string(unused_port()) + "/x",
                                 std::string("not a url"), std::string("file:///etc/passwd")}) {
    EXPECT_EQ(download(url, file).error(), "解析 `" + url + "` 文件失败");
  }
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(events_.empty());
}

}  // namespace
