// unzip_file against bsdtar -xf and unzip -q on a Deflate archive shaped like an FFmpeg package:
// three ~57 MB programs and a few hundred small text files, made here and removed afterwards.

#include <fcntl.h>

#include <cstdint>
#include <fstream>
#include <random>

#include "bench_support.hpp"
#include "host/unzip_file.hpp"

namespace fs = std::filesystem;
using rw::bench::Run;

namespace {

// Program-like bytes: stretches of noise between repeated instruction-like runs.
void write_program(const fs::path& path, std::size_t size, unsigned seed) {
  // Seeded, so each program holds the same bytes in every run; the seeds 1 to 3 keep the three
  // apart.
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(size);
  // 256 random bytes whose repeats Deflate can shrink, unlike the noise between them.
  std::vector<std::uint8_t> motif(256);
  for (auto& byte : motif) byte = static_cast<std::uint8_t>(random());
  for (std::size_t at = 0; at < size;) {
    // Runs are 64 to 575 bytes, cut short at the end: with 10 bytes left the last run is 10.
    const std::size_t run = std::min<std::size_t>(size - at, 64 + random() % 512);
    if (random() % 3 == 0) {
      // The motif is indexed by absolute position, so each repeat lines up with the same bytes
      // modulo 256.
      for (std::size_t i = 0; i < run; ++i) bytes[at + i] = motif[(at + i) % motif.size()];
    } else {
      for (std::size_t i = 0; i < run; ++i) bytes[at + i] = static_cast<std::uint8_t>(random());
    }
    at += run;
  }
  // The whole file is built in memory first and written in one call.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

fs::path make_archive(const fs::path& work) {
  const fs::path root = work / "content" / "ffmpeg";
  fs::create_directories(root / "bin");
  const char* programs[] = {"ffmpeg.exe", "ffprobe.exe", "ffplay.exe"};
  // 57u << 20 is 59,768,832 bytes per program.
  for (unsigned i = 0; i < 3; ++i) write_program(root / "bin" / programs[i], 57u << 20, i + 1);
  // 300 pages in six folders of 50 (i / 50 runs 0 to 5), each of 40 to 99 lines.
  for (int i = 0; i < 300; ++i) {
    const fs::path doc =
        root / "doc" / ("part" + std::to_string(i / 50)) / ("page" + std::to_string(i) + ".html");
    fs::create_directories(doc.parent_path());
    std::ofstream out(doc);
    for (int line = 0; line < 40 + i % 60; ++line) {
      out << "<p>Option -" << line << " sets the value of filter " << i << ".</p>\n";
    }
  }
  const fs::path archive = work / "ffmpeg-package.zip";
  // Through sh so that the cd applies and the archive holds paths starting at ffmpeg; -6 is the
  // Deflate level, and run_program throws if zip fails.
  rw::bench::run_program({"sh", "-c",
                          "cd '" + (work / "content").string() + "' && zip -q -r -6 '" +
                              archive.string() + "' ffmpeg"});
  return archive;
}

}  // namespace

int main() {
  const fs::path work = rw::bench::scratch_dir("rw_bench_unzip");
  const fs::path archive = make_archive(work);
  // Decimal megabytes.
  std::printf("archive: %.1f MB\n", static_cast<double>(fs::file_size(archive)) / 1e6);
  const fs::path out = work / "out";
  // Every run extracts into an empty folder, so no tool finds files already there.
  const auto fresh = [&] {
    fs::remove_all(out);
    fs::create_directories(out);
  };
  constexpr int kRounds = 5;
  const auto runs = rw::bench::best_of(
      kRounds, fresh,
      {[&] {
         // Forked so that its peak memory is measured apart from this process; success becomes
         // exit status 0.
         return rw::bench::run_in_child(
             [&] { return rw::host::unzip_file(archive.string(), out.string()).has_value(); });
       },
       [&] {
         return rw::bench::run_program({"bsdtar", "-xf", archive.string(), "-C", out.string()});
       },
       [&] {
         return rw::bench::run_program({"unzip", "-q", "-o", archive.string(), "-d", out.string()});
       }});
  const Run& ours = runs[0];
  const Run& bsdtar = runs[1];
  const Run& unzip = runs[2];
  rw::bench::report("unzip_file", ours, "bsdtar -xf", bsdtar);
  rw::bench::report("unzip_file", ours, "unzip -q", unzip);
  // The last ratio is taken against whichever reference was quicker.
  const Run& faster = bsdtar.seconds < unzip.seconds ? bsdtar : unzip;
  std::printf("ratio unzip_file / faster tool: %.3f\n", ours.seconds / faster.seconds);
  fs::remove_all(work);
}
