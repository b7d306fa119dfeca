#include "jobs/ffmpeg_decoders.hpp"

#include <gtest/gtest.h>

namespace {

using rw::jobs::decoder_names;

TEST(DecoderNames, TheNamesBelowTheRule) {
  EXPECT_EQ(
      decoder_names("Decoders:\n V..... = Video\n ------\n V....D libvpx               libvpx "
                    "VP8 (codec vp8)\n V..... libvpx-vp9           libvpx VP9 (codec vp9)\n"
                    " VFS..D vp9                  Google VP9\n"),
      (std::vector<std::string>{"libvpx", "libvpx-vp9", "vp9"}));
  EXPECT_TRUE(decoder_names("Unrecognized option 'decoders'.\n").empty());
}

}  // namespace
