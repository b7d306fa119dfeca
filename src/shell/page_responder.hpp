#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "bridge/application.hpp"

namespace rw::shell {

class ShellApp;

// The answer routes of one page call: call `call_id` of page `page` (the document's number in its
// window). Each answer is delivered on the main thread; the bridge's answer-once guard stands in
// front of it.
class PageResponder final : public bridge::Responder {
 public:
  PageResponder(std::weak_ptr<ShellApp> app, std::string window_label, uint64_t page,
                uint64_t call_id);

  void resolve(bridge::Json value) override;
  void reject(std::string error) override;

 private:
  void settle(bool ok, std::string value_json);

  std::weak_ptr<ShellApp> app_;
  std::string window_label_;
  uint64_t page_;
  uint64_t call_id_;
};

}  // namespace rw::shell
