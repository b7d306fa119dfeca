// download_file against curl -o on 200 MB from a server on 127.0.0.1 (the download tests'
// python3 server), with the peak memory of each.

#include <cstdio>
#include <string>

#include "bench_support.hpp"
#include "host/download_file.hpp"
// The download tests' server, built into this benchmark as well.
#include "../tests/integration/host/test_http_server.cpp"

namespace fs = std::filesystem;
using rw::bench::Run;

int main() {
  const fs::path work = rw::bench::scratch_dir("rw_bench_download");
  const fs::path file = work / "package.bin";
  rw::test::TestHttpServer server;
  const std::string url = server.url("/large?size=" + std::to_string(200u << 20));
  const auto remove = [&] { fs::remove(file); };
  constexpr int kRounds = 5;
  const auto runs = rw::bench::best_of(
      kRounds, remove,
      {[&] {
         return rw::bench::run_in_child([&] {
           return rw::host::download_file(url, file.string(),
                                          [](std::string_view, const nlohmann::ordered_json&) {})
               .has_value();
         });
       },
       [&] {
         return rw::bench::run_program({"curl", "-s", "-o", file.string(), url});
       }});
  rw::bench::report("download_file", runs[0], "curl -o", runs[1]);
  fs::remove_all(work);
}
