/*
 * Tests the page files built into the program. find_page_file looks up a path among
 * embedded_page_files() and returns the decompressed bytes with a MIME type. It returns nothing
 * for an unknown path or stored data that does not decompress.
 */
#include "shell/embedded_page.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace rw::shell {
namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EmbeddedPage, EntryPageDecompressesToTheBuiltFile) {
  // When the page was not built, the placeholder page is the expected content instead.
  std::string built = read_file(RW_BINARY_DIR "/page/dist/index.html");
  if (built.empty()) built = read_file(RW_SOURCE_DIR "/tools/embed_page/placeholder/index.html");
  for (const char* path : {"/", "/index.html"}) {
    const auto file = find_page_file(embedded_page_files(), path);
    ASSERT_TRUE(file) << path;
    EXPECT_EQ(file->bytes, built) << path;
    EXPECT_EQ(file->mime_type, "text/html; charset=utf-8");
  }
}

TEST(EmbeddedPage, EveryKeyStartsWithSlashAndDecompresses) {
  for (const EmbeddedFile& entry : embedded_page_files()) {
    EXPECT_TRUE(entry.key.starts_with("/")) << entry.key;
    const auto file = find_page_file(embedded_page_files(), entry.key);
    ASSERT_TRUE(file) << entry.key;
    EXPECT_EQ(file->bytes.size(), entry.size) << entry.key;
  }
  // 32 by 32 pixels at four bytes each gives 4096 bytes.
  EXPECT_EQ(window_icon_rgba().size(), 32u * 32u * 4u);
}

TEST(EmbeddedPage, UnknownAndCorruptEntriesAreNotFound) {
  EXPECT_FALSE(find_page_file(embedded_page_files(), "/assets/missing.js"));
  const unsigned char garbage[] = {1, 2, 3, 4};
  // Four bytes that are not compressed data, with a claimed size of 10, must give no file rather
  // than partial bytes.
  const EmbeddedFile broken[] = {{"/index.html", garbage, 10}};
  EXPECT_FALSE(find_page_file(broken, "/index.html"));
}

}  // namespace
}  // namespace rw::shell
