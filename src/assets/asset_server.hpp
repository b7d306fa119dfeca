#pragma once

#include <expected>
#include <memory>
#include <string>
#include <thread>

#include "platform/loopback_socket.hpp"

namespace rw::assets {

// Serves local files to the page's media elements over HTTP on 127.0.0.1, since the web view's
// media pipeline plays no custom scheme. A URL is the base URL followed by the percent-encoded
// absolute path; its query is ignored. The base URL carries a random token made at start, so
// that no other program on the machine can read files through it. Ranges are streamed from the
// file, so seeking works without reading the whole file.
class AssetServer {
 public:
  // Listens on a free port; files are served only when they lie under `allowed_root`.
  static std::expected<std::unique_ptr<AssetServer>, std::string> start(std::string allowed_root);
  ~AssetServer();

  // "http://127.0.0.1:<port>/<token>/"
  const std::string& base_url() const { return base_url_; }

 private:
  AssetServer(platform::LoopbackListener listener, std::string base_url, std::string token,
              std::string allowed_root);
  void accept_loop();

  platform::LoopbackListener listener_;
  std::string base_url_;
  std::string token_;
  std::string allowed_root_;
  std::thread acceptor_;
};

}  // namespace rw::assets
