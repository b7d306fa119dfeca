#include "host/unzip_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "host/entry_path.hpp"
#include "host/zip/zip_archive.hpp"

namespace rw::host {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kCopyBufferSize = 256 * 1024;

std::string system_error_text(int error) {
  return std::system_category().message(error);
}

std::unexpected<std::string> refused(const std::string& name) {
  return std::unexpected("refusing the entry \"" + name + "\": it leaves the destination folder");
}

std::optional<std::string> real_path(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                       &std::free);
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

bool is_within(const std::string& path, const std::string& root) {
  return path == root || path.starts_with(root == "/" ? root : root + "/");
}

class Destination {
 public:
  explicit Destination(std::string dir) : dir_(std::move(dir)) {}

  // Creates the folder made of `parts` below the destination, refusing to go through a link
  // that leads outside it. Gives the folder's path.
  std::expected<std::string, std::string> make_folder(const std::vector<std::string>& parts,
                                                      const std::string& entry_name) {
    if (auto made = make_root(); !made) return std::unexpected(made.error());
    std::string path = dir_;
    bool exists = true;
    for (const std::string& part : parts) {
      path += "/" + part;
      struct stat info {};
      if (exists && ::lstat(path.c_str(), &info) == 0) {
        if (S_ISLNK(info.st_mode)) {
          const auto target = real_path(path);
          if (target && !is_within(*target, root_)) return refused(entry_name);
        }
        continue;
      }
      exists = false;
    }
    std::error_code error;
    fs::create_directories(path, error);
    if (error) return std::unexpected(error.message());
    return path;
  }

 private:
  std::expected<void, std::string> make_root() {
    if (!root_.empty()) return {};
    std::error_code error;
    fs::create_directories(dir_, error);
    if (error) return std::unexpected(error.message());
    const auto root = real_path(dir_);
    if (!root) return std::unexpected(system_error_text(errno));
    root_ = *root;
    return {};
  }

  std::string dir_;
  std::string root_;  // the destination with links resolved, once it exists
};

std::expected<void, std::string> write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(system_error_text(errno));
    }
    bytes = bytes.subspan(static_cast<std::size_t>(wrote));
  }
  return {};
}

// A link at the output path is replaced, never written through.
std::expected<int, std::string> create_output(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && ::unlink(path.c_str()) != 0) {
    return std::unexpected(system_error_text(errno));
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return std::unexpected(system_error_text(errno));
  return fd;
}

// Fills the buffer before each write: a decoder gives a few KiB per step.
std::expected<void, std::string> copy_entry(zip::EntryReader& reader, int fd,
                                            std::vector<std::uint8_t>& buffer) {
  bool ended = false;
  while (!ended) {
    std::size_t filled = 0;
    while (filled < buffer.size()) {
      auto count = reader.read(std::span(buffer).subspan(filled));
      if (!count) {
        (void)write_all(fd, std::span(buffer).first(filled));
        return std::unexpected(count.error());
      }
      if (*count == 0) {
        ended = true;
        break;
      }
      filled += *count;
    }
    if (auto wrote = write_all(fd, std::span(buffer).first(filled)); !wrote) return wrote;
  }
  return {};
}

}  // namespace

std::expected<void, std::string> unzip_file(const std::string& zip_path,
                                            const std::string& dest_dir) {
  auto file = zip::BufferedFile::open(zip_path);
  if (!file) return std::unexpected(file.error());
  auto archive = zip::ZipArchive::open(std::move(*file));
  if (!archive) return std::unexpected(archive.error());

  Destination destination(dest_dir);
  std::vector<std::uint8_t> buffer(kCopyBufferSize);
  for (std::size_t index = 0; index < archive->entries().size(); ++index) {
    auto reader = archive->open_entry(index);
    if (!reader) return std::unexpected(reader.error());
    const std::string& name = archive->entries()[index].name;
    auto parts = entry_path_parts(name);
    if (!parts) return refused(name);
    const bool is_folder = name.ends_with('/') || name.ends_with('\\');
    if (!is_folder && parts->empty()) return refused(name);
    std::string file_name;
    if (!is_folder) {
      file_name = parts->back();
      parts->pop_back();
    }
    auto folder = destination.make_folder(*parts, name);
    if (!folder) return std::unexpected(folder.error());
    if (is_folder) continue;

    auto fd = create_output(*folder + "/" + file_name);
    if (!fd) return std::unexpected(fd.error());
    auto copied = copy_entry(*reader, *fd, buffer);
    ::close(*fd);
    if (!copied) return copied;
  }
  return {};
}

}  // namespace rw::host
