/*
 * Runs command bodies so that every failure becomes an answer: run_answering turns an exception
 * into a rejection, and start_task gives the same wrapper to the task runtime.
 */
#include "bridge/command_registry.hpp"

#include "bridge/command_failure.hpp"
#include "platform/task_runtime.hpp"

namespace rw::bridge {

std::string not_found_error(std::string_view name) {
  return "command " + std::string(name) + " not found";
}

void run_answering(AnswerOnce& answer, const std::string& command,
                   const std::function<void()>& body) {
  try {
    body();
  } catch (...) {
    answer.reject(failure_text(command));
  }
}

void start_task(std::shared_ptr<AnswerOnce> answer, std::string command,
                std::function<void()> body) {
  // The name is shared by both closures rather than copied into each. The answer is held by
  // shared_ptr, so the AnswerOnce lives until the task or its cancel ends.
  auto shared_command = std::make_shared<const std::string>(std::move(command));
  platform::TaskRuntime::instance().spawn(
      {.run = [answer, shared_command,
               body = std::move(body)] { run_answering(*answer, *shared_command, body); },
       .cancel =
           [answer, shared_command] {
             // When the runtime cancels the task instead of running it, this rejection is what the
             // page receives.
             answer->reject("command " + *shared_command +
                            " was not run: the program is shutting down");
           }});
}

}  // namespace rw::bridge
