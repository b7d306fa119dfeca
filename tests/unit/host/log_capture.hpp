#pragma once

#include <filesystem>
#include <string>

namespace rw::test {

// The log written so far by the program's logger, started into a scratch folder before the tests.
std::string log_text();

// A fresh empty folder under the system's temporary folder, removed at destruction.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace rw::test
