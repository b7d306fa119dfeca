/*
 * Integration tests for AssetServer. Each test starts the server on a fresh temporary work
 * directory holding a 1000-byte clip, plus symlinks that lead outside it. Files are requested by
 * their absolute path, percent-encoded into a single segment after base_url. The tests cover
 * whole-file and range answers, ignored queries, case-insensitive header and extension matching
 * under a Turkish locale, refusals for paths outside the work directory or without the token, and
 * clients that stall or disconnect mid-response.
 */
#include "assets/asset_server.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "net/http_client.hpp"
#include "support/built_locale.hpp"

namespace fs = std::filesystem;

namespace rw::assets {
using namespace rw::net;

namespace {

// Names are compared exactly, so tests pass lowercase names. A missing header yields an empty
// string, which then fails the expectation.
std::string header(const HttpResponse& response, std::string_view name) {
  for (const auto& [key, value] : response.headers) {
    if (key == name) return value;
  }
  return {};
}

// Everything but letters, digits, "-", "_" and "." is encoded, including "/". So "/tmp/a clip"
// becomes "%2Ftmp%2Fa%20clip", one path segment. The cast to unsigned char keeps bytes above 127
// valid for isalnum.
std::string percent_encode(std::string_view path) {
  std::string out;
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
      out += static_cast<char>(c);
    } else {
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", c);
      out += code;
    }
  }
  return out;
}

class AssetServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process ID keeps parallel test processes apart, and remove_all clears anything left by
    // an earlier crashed run.
    root_ = fs::temp_directory_path() / ("rw-assets-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "work" / "SrcVideos");
    fs::create_directories(root_ / "outside");
    // The bytes cycle through a to z, so any range has predictable content: byte 100 is 'w'
    // because 100 % 26 = 22.
    for (int i = 0; i < 1000; ++i) content_ += static_cast<char>('a' + i % 26);
    std::ofstream(root_ / "work" / "SrcVideos" / "a clip.mp4", std::ios::binary) << content_;
    std::ofstream(root_ / "outside" / "secret.mp4", std::ios::binary) << "secret";
    // Both links point into "outside" and are used by the refusal test.
    fs::create_symlink(root_ / "outside" / "secret.mp4", root_ / "work" / "link.mp4");
    fs::create_symlink(root_ / "outside", root_ / "work" / "linked-folder");
    auto server = AssetServer::start((root_ / "work").string());
    ASSERT_TRUE(server) << server.error();
    server_ = std::move(*server);
  }
  void TearDown() override {
    // The server is stopped before its directory is removed.
    server_.reset();
    fs::remove_all(root_);
  }

  HttpResponse get(const std::string& path, HttpHeaders headers = {}) {
    auto response = http_request(
        {.url = server_->base_url() + percent_encode(path), .headers = std::move(headers)});
    EXPECT_TRUE(response) << response.error();
    // After a failed request, the test continues with an empty response whose status is 0, so the
    // following checks also fail instead of crashing.
    return response.value_or(HttpResponse{});
  }

  fs::path root_;
  std::string content_;
  std::unique_ptr<AssetServer> server_;
};

TEST_F(AssetServerTest, ServesWholeFilesAndRanges) {
  const std::string clip = (root_ / "work" / "SrcVideos" / "a clip.mp4").string();
  const HttpResponse whole = get(clip);
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(whole.body, content_);
  EXPECT_EQ(header(whole, "content-type"), "video/mp4");
  EXPECT_EQ(header(whole, "accept-ranges"), "bytes");

  const HttpResponse part = get(clip, {{"Range", "bytes=100-199"}});
  EXPECT_EQ(part.status, 206);
  EXPECT_EQ(part.body, content_.substr(100, 100));
  EXPECT_EQ(header(part, "content-range"), "bytes 100-199/1000");

  // A suffix range asks for the last 10 bytes, offsets 990 to 999.
  const HttpResponse tail = get(clip, {{"Range", "bytes=-10"}});
  EXPECT_EQ(tail.body, content_.substr(990));

  // The first requested byte, 1000, lies past the end of a 1000-byte file.
  EXPECT_EQ(get(clip, {{"Range", "bytes=1000-"}}).status, 416);
}

TEST_F(AssetServerTest, TheQueryIsIgnored) {
  const std::string clip = (root_ / "work" / "SrcVideos" / "a clip.mp4").string();
  auto response = http_request({.url = server_->base_url() + percent_encode(clip) + "?t=123"});
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(response->body, content_);
}

// GTK sets the user's locale; in Turkish, tolower('I') is 'I'. Header names and extensions are
// matched by their ASCII letters all the same.
TEST_F(AssetServerTest, HeaderNamesAndTypesIgnoreCaseInTurkish) {
  const test::BuiltLocale turkish("tr_TR", "UTF-8");
  // The test is skipped, not failed, where the Turkish locale cannot be built.
  if (!turkish.failure().empty()) GTEST_SKIP() << turkish.failure();
  // An uppercase extension and an uppercase request header both contain "I", whose lowercase
  // differs in Turkish.
  const fs::path clip = root_ / "work" / "SrcVideos" / "CLIP.AVI";
  std::ofstream(clip, std::ios::binary) << content_;
  const HttpResponse response = get(clip.string(), {{"CONNECTION", "close"}});
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(header(response, "content-type"), "video/x-msvideo");
  EXPECT_EQ(header(response, "connection"), "close");
}

TEST_F(AssetServerTest, RefusesWhatLiesOutsideTheWorkDirectory) {
  const struct {
    fs::path path;
    long status;
  } cases[] = {
      {root_ / "outside" / "secret.mp4", 403},
      {root_ / "work" / "link.mp4", 403},
      {root_ / "work" / "linked-folder" / "secret.mp4", 403},
      {root_ / "work" / ".." / "outside" / "secret.mp4", 403},
      {root_ / "work" / "missing.mp4", 404},
      {root_ / "work" / "SrcVideos", 404},
  };
  for (const auto& c : cases) {
    const HttpResponse response = get(c.path.string());
    EXPECT_EQ(response.status, c.status) << c.path;
    // Whatever the status, no answer may contain the outside file's contents.
    EXPECT_EQ(response.body.find("secret"), std::string::npos) << c.path;
  }
}

TEST_F(AssetServerTest, RefusesUrlsWithoutTheToken) {
  const std::string clip = (root_ / "work" / "SrcVideos" / "a clip.mp4").string();
  std::string base = server_->base_url();
  base = base.substr(0, base.find('/', std::string("http://").size()) + 1);
  auto response =
      http_request({.url = base + "0123456789abcdef0123456789abcdef/" + percent_encode(clip)});
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 404);
}

// A connection that asks for `path`, ending its request head with `head_end`, and reads only what
// it is told to.
class StalledClient {
 public:
  StalledClient(const AssetServer& server, const std::string& path, std::string_view head_end) {
    const std::string& base = server.base_url();
    // stoi stops at the "/" after the port number.
    const size_t port_start = base.find(':', std::string("http://").size()) + 1;
    const size_t path_start = base.find('/', port_start);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(std::stoi(base.substr(port_start))));
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
        << std::strerror(errno);
    // An empty head_end sends only the request line, so the head never ends. "Host: x\r\n\r\n"
    // completes the head and leaves the body unread.
    const std::string request = "GET " + base.substr(path_start) + percent_encode(path) +
                                " HTTP/1.1\r\n" + std::string(head_end);
    // MSG_NOSIGNAL turns a closed server socket into an error instead of a SIGPIPE.
    EXPECT_EQ(::send(fd_, request.data(), request.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(request.size()))
        << std::strerror(errno);
  }
  ~StalledClient() { ::close(fd_); }

  // Waits for the first bytes of the answer.
  void read_some() {
    char bytes[256];
    EXPECT_GT(::recv(fd_, bytes, sizeof bytes, 0), 0);
  }

 private:
  int fd_;
};

class AssetServerWithBigFile : public AssetServerTest {
 protected:
  void SetUp() override {
    AssetServerTest::SetUp();
    big_ = root_ / "work" / "SrcVideos" / "big.mp4";
    std::ofstream(big_, std::ios::binary).close();
    // 64 << 20 is 64 MiB of zeros, enough that the server blocks while writing to a client that
    // does not read.
    fs::resize_file(big_, 64 << 20);  // far more than the loopback socket buffers hold
  }
  fs::path big_;
};

// The preview player and the source list's elements load at once, and a paused element stops
// reading its response: neither may hold up the others.
TEST_F(AssetServerWithBigFile, ClientsThatStallHoldUpNoOtherRequest) {
  const std::string clip = (root_ / "work" / "SrcVideos" / "a clip.mp4").string();
  const struct {
    const char* what;
    const char* head_end;
  } cases[] = {
      {"a client that sent half a request head", ""},
      {"a client that reads no body", "Host: x\r\n\r\n"},
  };
  for (const auto& c : cases) {
    // The stalled connection stays open for the whole iteration, and the 10-second timeout turns a
    // blocked server into a failure instead of a hang.
    const StalledClient stalled(*server_, big_.string(), c.head_end);
    auto response =
        http_request({.url = server_->base_url() + percent_encode(clip), .timeout_ms = 10000});
    ASSERT_TRUE(response) << c.what << ": " << response.error();
    EXPECT_EQ(response->body, content_) << c.what;
  }
}

// An element that seeks drops the request it was reading; whether the server then meets a reset
// or a closed pipe depends on timing, so several go.
TEST_F(AssetServerWithBigFile, ReadersThatGoAwayMidFileEndNothing) {
  for (int i = 0; i < 8; ++i) {
    // Each reader closes its socket at the end of its iteration with the response unread. The
    // final request then shows the server still answers.
    StalledClient reader(*server_, big_.string(), "Host: x\r\n\r\n");
    reader.read_some();
  }
  const std::string clip = (root_ / "work" / "SrcVideos" / "a clip.mp4").string();
  EXPECT_EQ(get(clip).body, content_);
}

}  // namespace
}  // namespace rw::assets
