/*
 * Passes at most one answer per call to its Responder. claim picks the single winner, and the
 * destructor sends an error if nothing claimed.
 */
#include "bridge/answer_once.hpp"

namespace rw::bridge {

AnswerOnce::AnswerOnce(std::string command, std::shared_ptr<Responder> responder)
    : command_(std::move(command)), responder_(std::move(responder)) {}

AnswerOnce::~AnswerOnce() {
  if (claim()) responder_->reject("command " + command_ + " ended without an answer");
}

bool AnswerOnce::claim() {
  // The atomic exchange means that of two threads answering at once exactly one wins. With no
  // responder, nothing is ever sent.
  return responder_ && !answered_.exchange(true);
}

void AnswerOnce::resolve(Json value) {
  if (claim()) responder_->resolve(std::move(value));
}

void AnswerOnce::reject(std::string error) {
  if (claim()) responder_->reject(std::move(error));
}

void AnswerOnce::answer(CommandResult result) {
  if (result) {
    resolve(std::move(*result));
  } else {
    reject(std::move(result.error()));
  }
}

}  // namespace rw::bridge
