/*
 * Tests of run_process and ChildRegistry against real system programs. run_process must hand
 * arguments to the program unchanged, give it an empty standard input, the default signal handling
 * and this process's environment with the child variables applied, and return stdout and stderr
 * whole and apart, reading until both pipes close. A shell's exit code comes back as given, and a
 * death by signal as 128 plus the signal number. A failure to start is an error carrying the
 * system's message. kill_image must end only registered children whose program has that exact
 * name.
 */
#include "platform/run_process.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/child_environment.hpp"
#include "platform/child_registry.hpp"

namespace {

using rw::platform::ChildRegistry;
using rw::platform::run_process;
using rw::platform::set_child_variable;

TEST(RunProcess, PassesEveryArgumentUnchanged) {
  // These hold the format itself, an empty string, quotes, backslashes, shell characters and
  // non-ASCII text; with "%s|" as the format printf prints each following argument followed by
  // "|", so any splitting, quoting or expansion shows in the output.
  const std::vector<std::string> args = {
      "%s|", "two words", "", "quote\"inside", "back\\slash\\", "'single'", "$HOME", "*", "é 中"};
  std::vector<std::string> printf_args = {"%s|"};
  printf_args.insert(printf_args.end(), args.begin(), args.end());
  auto ran = run_process("/usr/bin/printf", printf_args);
  ASSERT_TRUE(ran) << ran.error();
  std::string expected;
  for (const std::string& arg : args) expected += arg + "|";
  EXPECT_EQ(ran->stdout_bytes, expected);
  EXPECT_EQ(ran->exit_code, 0);
}

TEST(RunProcess, StandardInputIsEmpty) {
  // cat with no arguments copies its standard input; empty output and a prompt exit show that
  // input is empty and already closed.
  auto ran = run_process("/bin/cat", {});
  ASSERT_TRUE(ran) << ran.error();
  EXPECT_EQ(ran->stdout_bytes, "");
  EXPECT_EQ(ran->exit_code, 0);
}

TEST(RunProcess, ExitCodesAndSignals) {
  struct Case {
    std::string script;
    int code;
  };
  // The shell kills itself, so the code comes from the signal: SIGTERM is 15, giving 143, and
  // SIGKILL is 9, giving 137.
  const Case cases[] = {
      {"exit 0", 0},
      {"exit 3", 3},
      {"exit 255", 255},
      {"kill -TERM $$", 128 + SIGTERM},
      {"kill -KILL $$", 128 + SIGKILL},
  };
  for (const Case& c : cases) {
    auto ran = run_process("/bin/sh", {"-c", c.script});
    ASSERT_TRUE(ran) << ran.error();
    EXPECT_EQ(ran->exit_code, c.code) << c.script;
  }
}

// Whatever this process ignores or blocks, the child starts with default handling and no mask.
TEST(RunProcess, ChildStartsWithDefaultSignalHandling) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous_handling {};
  // Ignored signals and the blocked mask both carry across exec, so the child sees these unless
  // run_process resets them.
  ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &previous_handling), 0);
  sigset_t blocked;
  sigset_t previous_mask;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR1);
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &previous_mask), 0);
  // grep reads its own status file, where SigBlk and SigIgn are hexadecimal masks; all zeros means
  // nothing blocked and nothing ignored.
  auto ran = run_process("/bin/grep", {"-E", "^Sig(Blk|Ign):", "/proc/self/status"});
  ::pthread_sigmask(SIG_SETMASK, &previous_mask, nullptr);
  ::sigaction(SIGPIPE, &previous_handling, nullptr);
  ASSERT_TRUE(ran) << ran.error();
  EXPECT_EQ(ran->stdout_bytes, "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n");
}

TEST(RunProcess, ChildGetsThisEnvironmentWithTheChildVariablesInPlace) {
  ::setenv("CHILD_TEST_INHERITED", "kept", 1);
  ::setenv("CHILD_TEST_REPLACED", "old", 1);
  // Overrides the inherited value only for children; "a=b" checks that a value may itself hold
  // "=".
  set_child_variable("CHILD_TEST_REPLACED", "new");
  set_child_variable("CHILD_TEST_ADDED", "a=b");
  auto ran = run_process("/usr/bin/env", {});
  ASSERT_TRUE(ran) << ran.error();
  std::vector<std::string> ours;
  std::istringstream lines(ran->stdout_bytes);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("CHILD_TEST_")) ours.push_back(line);
  }
  // env prints in environment order, which is not fixed, so the lines are sorted before comparing.
  std::ranges::sort(ours);
  EXPECT_EQ(ours, (std::vector<std::string>{"CHILD_TEST_ADDED=a=b", "CHILD_TEST_INHERITED=kept",
                                            "CHILD_TEST_REPLACED=new"}));
}

TEST(RunProcess, KeepsBothStreamsApartAndWhole) {
  // The "\r\n" and trailing spaces check that bytes are neither translated nor trimmed, and
  // stderr's line must not leak into stdout.
  auto ran = run_process("/bin/sh", {"-c", "printf 'out\\r\\n  '; printf 'err\\n' >&2; printf x"});
  ASSERT_TRUE(ran) << ran.error();
  EXPECT_EQ(ran->stdout_bytes, "out\r\n  x");
  EXPECT_EQ(ran->stderr_bytes, "err\n");
}

// A child that fills one pipe while the other is read would stall if the two were read in turn.
TEST(RunProcess, LargeOutputOnBothStreamsDoesNotStall) {
  // 50 MiB to stderr between two 1 MiB writes to stdout, far more than a pipe buffer holds; stdout
  // must total 2 MiB plus the 4 bytes of "end\n".
  auto ran = run_process("/bin/sh", {"-c",
                                     "head -c 1048576 /dev/zero; head -c 52428800 /dev/zero >&2; "
                                     "head -c 1048576 /dev/zero; echo end"});
  ASSERT_TRUE(ran) << ran.error();
  EXPECT_EQ(ran->stderr_bytes.size(), 52428800u);
  EXPECT_EQ(ran->stdout_bytes.size(), 2u * 1048576u + 4u);
  EXPECT_TRUE(ran->stdout_bytes.ends_with("end\n"));
}

// Output written by a child's child after the child has ended still arrives.
TEST(RunProcess, ReadsUntilThePipesEnd) {
  // The background subshell keeps the pipes open after the shell exits with 4, so "late" arrives
  // only if reading goes on to end of file rather than stopping at the exit.
  auto ran = run_process("/bin/sh", {"-c", "(sleep 0.2; echo late) & exit 4"});
  ASSERT_TRUE(ran) << ran.error();
  EXPECT_EQ(ran->exit_code, 4);
  EXPECT_EQ(ran->stdout_bytes, "late\n");
}

TEST(RunProcess, ProgramThatCannotStartIsAnError) {
  // The error is the system message for the failed start: a missing file gives one message and a
  // folder another.
  auto missing = run_process("/nonexistent/program", {});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory");
  auto folder = run_process("/tmp", {});
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error(), "Permission denied");
}

TEST(ChildRegistryKill, EndsOnlyChildrenOfThatImage) {
  // Both runs go on other threads so this thread can keep calling kill while they wait.
  auto sleeper = std::async(std::launch::async, [] { return run_process("/bin/sleep", {"30"}); });
  auto other = std::async(std::launch::async, [] {
    return run_process("/bin/sh", {"-c", "sleep 1; exit 5"});
  });
  // Until the child is registered a kill finds nothing, so repeat it until the run ends.
  while (sleeper.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
    // Both calls must succeed even when nothing matches; the sh child, whose program is sh even
    // while its own sleep runs, must still end with 5.
    ASSERT_TRUE(ChildRegistry::instance().kill_image("sleep"));
    ASSERT_TRUE(ChildRegistry::instance().kill_image("slee"));
  }
  auto killed = sleeper.get();
  ASSERT_TRUE(killed) << killed.error();
  EXPECT_EQ(killed->exit_code, 128 + SIGKILL);
  auto untouched = other.get();
  ASSERT_TRUE(untouched) << untouched.error();
  EXPECT_EQ(untouched->exit_code, 5);
}

TEST(ChildRegistryKill, NoMatchingChildIsNoFailure) {
  // Finding no child of that name still counts as success.
  EXPECT_TRUE(ChildRegistry::instance().kill_image("no-such-program"));
}

}  // namespace
