#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "bridge/application.hpp"

namespace rw::shell {

class ShellApp;

// The answer routes of one page call: call `call_id` of page `page` (the document's number in its
// window). The first answer wins and is delivered on the main thread; a responder dropped
// without an answer rejects the call, so the page never waits forever.
class PageResponder final : public bridge::Responder {
 public:
  PageResponder(std::weak_ptr<ShellApp> app, std::string window_label, uint64_t page,
                uint64_t call_id);
  ~PageResponder() override;

  void resolve(bridge::Json value) override;
  void reject(std::string error) override;

 private:
  void settle(bool ok, std::string value_json);

  std::weak_ptr<ShellApp> app_;
  std::string window_label_;
  uint64_t page_;
  uint64_t call_id_;
  std::atomic<bool> answered_{false};
};

}  // namespace rw::shell
