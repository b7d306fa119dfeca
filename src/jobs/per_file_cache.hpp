#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace rw::jobs {

// A file as it stands now: written to or replaced at the same path, it stands otherwise.
struct FileAsItStands {
  std::string path;
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;
};

// Nothing when there is nothing at `path` to look at.
std::optional<FileAsItStands> file_as_it_stands(const std::string& path);

// What was learnt from a file, kept for the file as it stands so that a second look at the same
// file costs nothing; one value for each path, the latest. Threads may share it.
template <typename Value>
class PerFileCache {
 public:
  std::optional<Value> find(const FileAsItStands& file) const {
    const std::lock_guard lock(mutex_);
    const auto found = kept_.find(file.path);
    if (found == kept_.end() || found->second.size != file.size ||
        found->second.modified_ns != file.modified_ns) {
      return std::nullopt;
    }
    return found->second.value;
  }

  void keep(const FileAsItStands& file, Value value) {
    const std::lock_guard lock(mutex_);
    kept_.insert_or_assign(file.path, Kept{file.size, file.modified_ns, std::move(value)});
  }

 private:
  struct Kept {
    std::uint64_t size;
    std::int64_t modified_ns;
    Value value;
  };
  mutable std::mutex mutex_;
  std::map<std::string, Kept> kept_;
};

}  // namespace rw::jobs
