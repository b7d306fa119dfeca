/*
 * Extracts a ZIP archive into a folder, one entry at a time in central directory order. For each
 * entry, unzip_file turns the name into folder parts with entry_path_parts. Destination then
 * creates the folders, checking any existing links along the way. The entry's decoded bytes go
 * through one shared buffer into a file made by create_file_replacing_link. The first entry that
 * fails stops extraction, and files already written stay on disk.
 */
#include "host/unzip_file.hpp"

#include <filesystem>
#include <vector>

#include "host/entry_path.hpp"
#include "host/zip/zip_archive.hpp"
#include "platform/file.hpp"
#include "platform/file_system.hpp"

namespace rw::host {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kCopyBufferSize = 256 * 1024;

std::unexpected<std::string> refused(const std::string& name) {
  return std::unexpected("refusing the entry \"" + name + "\": it leaves the destination folder");
}

class Destination {
 public:
  explicit Destination(std::string dir) : dir_(std::move(dir)) {}

  // Creates the folder made of `parts` below the destination, refusing to go through a link
  // that leads outside it. Gives the folder's path.
  std::expected<std::string, std::string> make_folder(const std::vector<std::string>& parts,
                                                      const std::string& entry_name) {
    // The destination folder is created and resolved on the first call.
    if (auto made = make_root(); !made) return std::unexpected(made.error());
    std::string path = dir_;
    bool exists = true;
    for (const std::string& part : parts) {
      path += "/" + part;
      // Once one part is missing, none below it can exist, so the link checks stop and
      // create_directories makes the rest.
      if (!exists) continue;
      // The false argument is passed so that a link shows up as one here.
      const auto info = platform::path_info(path, false);
      if (!info) {
        exists = false;
        continue;
      }
      if (info->is_symlink) {
        const auto target = platform::real_path(path);
        // The link's target is compared with root_, the resolved destination, so a link that leads
        // to a place inside the destination is allowed.
        if (target && !platform::is_inside_folder(*target, root_)) return refused(entry_name);
      }
    }
    std::error_code error;
    fs::create_directories(path, error);
    if (error) return std::unexpected(error.message());
    return path;
  }

 private:
  // An empty root_ means the destination has not been made yet. It is resolved once so that later
  // comparisons use a path with no links in it.
  std::expected<void, std::string> make_root() {
    if (!root_.empty()) return {};
    std::error_code error;
    fs::create_directories(dir_, error);
    if (error) return std::unexpected(error.message());
    const auto root = platform::real_path(dir_);
    if (!root) return std::unexpected(root.error());
    root_ = *root;
    return {};
  }

  std::string dir_;
  std::string root_;  // the destination with links resolved, once it exists
};

// Fills the buffer before each write: a decoder gives a few KiB per step.
std::expected<void, std::string> copy_entry(zip::EntryReader& reader, const platform::File& file,
                                            std::vector<std::uint8_t>& buffer) {
  // Each pass reads until the buffer is full or the reader reports 0 for the end, then writes what
  // it holds. The last pass may write a partly filled or empty buffer.
  bool ended = false;
  while (!ended) {
    std::size_t filled = 0;
    while (filled < buffer.size()) {
      auto count = reader.read(std::span(buffer).subspan(filled));
      if (!count) {
        (void)platform::write_all(file, std::as_bytes(std::span(buffer).first(filled)));
        return std::unexpected(count.error());
      }
      if (*count == 0) {
        ended = true;
        break;
      }
      filled += *count;
    }
    if (auto wrote = platform::write_all(file, std::as_bytes(std::span(buffer).first(filled)));
        !wrote) {
      return wrote;
    }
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
  // One buffer is reused for every entry, so it is allocated once per archive.
  std::vector<std::uint8_t> buffer(kCopyBufferSize);
  for (std::size_t index = 0; index < archive->entries().size(); ++index) {
    // The reader is opened before the name checks, so an entry that cannot be opened fails even
    // when it names a folder.
    auto reader = archive->open_entry(index);
    if (!reader) return std::unexpected(reader.error());
    const std::string& name = archive->entries()[index].name;
    auto parts = entry_path_parts(name);
    if (!parts) return refused(name);
    // A name ending in a separator is a folder: "dir/" gives ["dir"] and only that folder is made.
    // A file entry must keep at least one part, so "./" is a folder but "." is refused.
    const bool is_folder = name.ends_with('/') || name.ends_with('\\');
    if (!is_folder && parts->empty()) return refused(name);
    std::string file_name;
    if (!is_folder) {
      // The last part is the file name: "a/b/c.txt" gives the folder a/b and the file c.txt.
      file_name = parts->back();
      parts->pop_back();
    }
    auto folder = destination.make_folder(*parts, name);
    if (!folder) return std::unexpected(folder.error());
    if (is_folder) continue;

    auto output = platform::create_file_replacing_link(*folder + "/" + file_name);
    if (!output) return std::unexpected(output.error());
    if (auto copied = copy_entry(*reader, *output, buffer); !copied) return copied;
  }
  return {};
}

}  // namespace rw::host
