// Feeds arbitrary bytes to the ZIP reader as an archive: directory walk, every entry's
// decoder to its end, and the name checks. Nothing is written to disk.
// tools/fuzz.sh builds it with clang 19 (clang 14 lacks std::expected) and runs it on the
// archives of tests/fixtures/zip.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/entry_path.hpp"
#include "host/zip/zip_archive.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = ::memfd_create("zip", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (::write(fd, data, size) != static_cast<ssize_t>(size)) {
    ::close(fd);
    return 0;
  }
  auto file = rw::host::zip::BufferedFile::open("/proc/self/fd/" + std::to_string(fd));
  ::close(fd);
  if (!file) return 0;
  auto archive = rw::host::zip::ZipArchive::open(std::move(*file));
  if (!archive) return 0;
  std::vector<std::uint8_t> buffer(64 * 1024);
  for (std::size_t i = 0; i < archive->entries().size(); ++i) {
    (void)rw::host::entry_path_parts(archive->entries()[i].name);
    auto reader = archive->open_entry(i);
    if (!reader) continue;
    std::uint64_t total = 0;
    while (total < (64u << 20)) {
      auto count = reader->read(buffer);
      if (!count || *count == 0) break;
      total += *count;
    }
  }
  return 0;
}
