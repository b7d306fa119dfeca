#pragma once

// The one command path: a table of named entries, each run on the main thread or on a worker
// of the task runtime, and one dispatcher that answers every call exactly once. The host's
// commands and the shell's page services are two tables of this kind.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "bridge/answer_once.hpp"
#include "bridge/application.hpp"
#include "bridge/command_args.hpp"

namespace rw::bridge {

enum class RunsOn {
  kMainThread,  // to its end before the next message is taken
  kWorker,      // as a task of the runtime; the dispatcher returns at once
};

// What a handler gets: the whole message, the application it runs in and the call's answer,
// which it may keep to answer later.
template <class App>
struct Call {
  const CommandMessage& message;
  App& app;
  std::shared_ptr<AnswerOnce> answer;
};

// How a table takes the arguments of a message.
enum class ArgsForm {
  kAnyValue,  // keys are looked up in whatever came; a value that is no object has none
  kObject,    // a value that is no object is an error of its own
};

template <class App>
struct Command {
  std::string_view name;
  RunsOn runs_on;
  void (*handler)(const Call<App>& call);
};

// The error of a name that no entry has.
std::string not_found_error(std::string_view name);

// Runs `body`; a body that throws is answered with an error naming the command.
void run_answering(AnswerOnce& answer, const std::string& command,
                   const std::function<void()>& body);

// Runs `body` as a task of the runtime, the way run_answering does; a task that will never run
// is answered with an error.
void start_task(std::shared_ptr<AnswerOnce> answer, std::string command,
                std::function<void()> body);

// Finds the entry named exactly as the message's command (case and blanks count) and runs its
// handler where the entry says; a name not in the table is answered with not_found_error.
template <class App>
void dispatch(std::span<const Command<App>> table, CommandMessage message, std::shared_ptr<App> app,
              ArgsForm form = ArgsForm::kAnyValue) {
  auto answer = std::make_shared<AnswerOnce>(message.command, message.responder);
  const Command<App>* entry = nullptr;
  for (const Command<App>& candidate : table) {
    if (candidate.name == message.command) entry = &candidate;
  }
  if (entry == nullptr) return answer->reject(not_found_error(message.command));
  if (form == ArgsForm::kObject && !message.args.is_object()) {
    return answer->reject(args_not_an_object_error(message.command, message.args));
  }

  if (entry->runs_on == RunsOn::kMainThread) {
    run_answering(*answer, message.command, [&] { entry->handler({message, *app, answer}); });
    return;
  }
  auto kept = std::make_shared<CommandMessage>(std::move(message));
  std::string command = kept->command;
  start_task(answer, std::move(command), [entry, kept, app = std::move(app), answer] {
    entry->handler({*kept, *app, answer});
  });
}

}  // namespace rw::bridge
