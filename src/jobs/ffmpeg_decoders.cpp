/*
 * Lists an FFmpeg program's decoders by running it with -decoders and taking the second word of
 * each line after the dashed rule. Non-empty results are cached per program path in a static map
 * guarded by a mutex.
 */
#include "jobs/ffmpeg_decoders.hpp"

#include <map>
#include <mutex>

#include "platform/run_process.hpp"
#include "platform/text_lines.hpp"

namespace rw::jobs {

namespace {

std::string_view next_word(std::string_view& line) {
  // On an all-space line find_first_not_of gives npos, and min turns that into the length, so the
  // word comes out empty.
  const std::size_t start = std::min(line.find_first_not_of(' '), line.size());
  line.remove_prefix(start);
  const std::size_t end = std::min(line.find(' '), line.size());
  const std::string_view word = line.substr(0, end);
  line.remove_prefix(end);
  return word;
}

}  // namespace

std::vector<std::string> decoder_names(std::string_view listing) {
  std::vector<std::string> names;
  bool below_rule = false;
  for (std::string_view line : platform::text_lines(listing)) {
    if (!below_rule) {
      // Lines are skipped until one whose first word starts with six dashes; that rule line itself
      // is skipped too.
      below_rule = next_word(line).starts_with("------");
      continue;
    }
    next_word(line);  // the capability flags
    if (const std::string_view name = next_word(line); !name.empty()) names.emplace_back(name);
  }
  return names;
}

std::vector<std::string> ffmpeg_decoders(const std::string& program) {
  static std::mutex mutex;
  static std::map<std::string, std::vector<std::string>> known;
  {
    const std::lock_guard lock(mutex);
    if (const auto found = known.find(program); found != known.end()) return found->second;
  }
  // The lock is not held while the process runs, so two threads may both run the same program;
  // emplace keeps the first answer stored.
  const auto ran = platform::run_process(program, {"-hide_banner", "-decoders"});
  if (!ran || ran->exit_code != 0) return {};
  std::vector<std::string> names = decoder_names(ran->stdout_bytes);
  // An answer without a single decoder is not remembered: it came from no working FFmpeg.
  if (!names.empty()) {
    const std::lock_guard lock(mutex);
    known.emplace(program, names);
  }
  return names;
}

}  // namespace rw::jobs
