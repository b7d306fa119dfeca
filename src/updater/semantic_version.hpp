#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rw::updater {

struct SemanticVersion {
  uint64_t major = 0;
  uint64_t minor = 0;
  uint64_t patch = 0;
  std::vector<std::string> prerelease;  // dot-separated identifiers; build metadata is dropped
};

// "1.2.3", "1.2.3-beta.2+build"; a leading "v" is accepted.
std::optional<SemanticVersion> parse_semantic_version(std::string_view text);

// Precedence: <0, 0 or >0.
int compare(const SemanticVersion& a, const SemanticVersion& b);

}  // namespace rw::updater
