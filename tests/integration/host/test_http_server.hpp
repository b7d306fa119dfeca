#pragma once

#include <sys/types.h>

#include <string>

namespace rw::test {

// The download tests' HTTP server (a python3 script) on 127.0.0.1 at a port it picks itself;
// it stops when this object goes.
class TestHttpServer {
 public:
  TestHttpServer();
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  // "http://127.0.0.1:<port>" followed by `path_and_query`.
  std::string url(const std::string& path_and_query) const;

 private:
  pid_t pid_ = -1;
  int stdin_fd_ = -1;
  int port_ = 0;
};

}  // namespace rw::test
