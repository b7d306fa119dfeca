/*
 * Tests dispatch, which looks a command up by name in a constant table and runs its handler on the
 * calling thread or on another thread, as the entry's RunsOn says, passing a Call<Host> that
 * carries the answer. Route is the Responder each call answers through: it records answers under a
 * mutex and wakes waiters, so a test can wait for an answer given on another thread. The tests
 * require exactly one answer per call, whether the handler answers twice, throws, is not found, or
 * keeps its answer and then drops it.
 */
#include "bridge/command_registry.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace rw::bridge {
namespace {

// Counts every answer a call gets, and on which thread the last one came.
class Route : public Responder {
 public:
  void resolve(Json value) override { record("ok:" + value.dump()); }
  void reject(std::string error) override { record("error:" + error); }

  std::vector<std::string> wait_for_answer() {
    std::unique_lock lock(mutex_);
    // Waits at most 30 seconds, so a call that never answers fails the comparison instead of
    // hanging the run; it returns whatever is recorded by then.
    changed_.wait_for(lock, std::chrono::seconds(30), [&] { return !answers_.empty(); });
    return answers_;
  }
  std::vector<std::string> answers() {
    std::lock_guard lock(mutex_);
    return answers_;
  }
  std::thread::id thread() {
    std::lock_guard lock(mutex_);
    return thread_;
  }

 private:
  void record(std::string answer) {
    std::lock_guard lock(mutex_);
    answers_.push_back(std::move(answer));
    // Kept so a test can tell which thread gave the answer.
    thread_ = std::this_thread::get_id();
    changed_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> answers_;
  std::thread::id thread_;
};

struct Host {
  // Lets keep_answer hold on to the call's answer after the handler returns, so the call ends
  // unanswered.
  std::shared_ptr<AnswerOnce> kept;
};

void answer_twice(const Call<Host>& call) {
  // Only the first answer may reach the route; the test expects ok:1 alone.
  call.answer->resolve(1);
  call.answer->resolve(2);
}
void throw_error(const Call<Host>&) {
  throw std::runtime_error("bad");
}
void keep_answer(const Call<Host>& call) {
  call.app.kept = call.answer;
}

constexpr Command<Host> kTable[] = {
    {"main", RunsOn::kMainThread, answer_twice},
    {"worker", RunsOn::kWorker, answer_twice},
    {"throws", RunsOn::kMainThread, throw_error},
    {"throws_on_worker", RunsOn::kWorker, throw_error},
    {"keeps", RunsOn::kMainThread, keep_answer},
};

std::shared_ptr<Route> send(const std::shared_ptr<Host>& host, std::string name) {
  auto route = std::make_shared<Route>();
  dispatch<Host>(kTable, CommandMessage{std::move(name), Json::object(), "main", nullptr, route},
                 host);
  return route;
}

TEST(CommandRegistry, EveryCallGetsExactlyOneAnswer) {
  struct Case {
    const char* name;
    const char* answer;
  };
  const Case cases[] = {
      {"main", "ok:1"},
      {"worker", "ok:1"},
      {"Main", "error:command Main not found"},
      {"throws", "error:command throws failed: bad"},
      {"throws_on_worker", "error:command throws_on_worker failed: bad"},
  };
  auto host = std::make_shared<Host>();
  for (const Case& c : cases) {
    auto route = send(host, c.name);
    EXPECT_EQ(route->wait_for_answer(), std::vector<std::string>{c.answer}) << c.name;
  }
}

TEST(CommandRegistry, EntriesRunWhereTheTableSays) {
  auto host = std::make_shared<Host>();
  auto on_main = send(host, "main");
  // A main-thread entry is answered before send returns, on the test's own thread, so no waiting
  // is needed.
  EXPECT_EQ(on_main->thread(), std::this_thread::get_id());
  auto on_worker = send(host, "worker");
  on_worker->wait_for_answer();
  EXPECT_NE(on_worker->thread(), std::this_thread::get_id());
}

TEST(CommandRegistry, AnAnswerKeptAndDroppedStillAnswers) {
  auto host = std::make_shared<Host>();
  auto route = send(host, "keeps");
  ASSERT_NE(host->kept, nullptr);
  // Nothing is answered while the host still holds the answer.
  EXPECT_TRUE(route->answers().empty());
  // Releasing the last reference makes the answer give its error.
  host->kept.reset();
  EXPECT_EQ(route->wait_for_answer(),
            std::vector<std::string>{"error:command keeps ended without an answer"});
}

}  // namespace
}  // namespace rw::bridge
