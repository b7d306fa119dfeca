#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "bridge/application.hpp"

namespace rw::bridge {

// Guards one call's answer routes: the first answer goes through, later ones are dropped, and a
// call that is destroyed unanswered is answered with an error, so the page never waits forever.
class AnswerOnce {
 public:
  AnswerOnce(std::string command, std::shared_ptr<Responder> responder);
  ~AnswerOnce();
  AnswerOnce(const AnswerOnce&) = delete;
  AnswerOnce& operator=(const AnswerOnce&) = delete;

  void resolve(Json value);
  void reject(std::string error);
  // Success with the value, or the error text unchanged.
  void answer(CommandResult result);

 private:
  bool claim();

  std::string command_;
  std::shared_ptr<Responder> responder_;
  std::atomic<bool> answered_{false};
};

}  // namespace rw::bridge
