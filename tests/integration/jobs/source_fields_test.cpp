// Progressive pictures and pictures that weave two fields. Sharp detail that moves looks woven to
// a picture test, so only what the file states and its decoder flags may call a source
// interlaced: progressive sources pass the step before the colour change untouched, and
// interlaced ones come out progressive from their first frame to their last.

#include <string>
#include <vector>

#include "jobs/source_file_facts.hpp"
#include "jobs_fixture.hpp"
#include "request/read_request.hpp"

namespace {

using Json = nlohmann::ordered_json;

// The MD5 of each decoded picture, after `filters` when there are any.
std::vector<std::string> frame_hashes(const std::string& file, const std::string& filters) {
  std::vector<std::string> args = {"-v", "error", "-i", file, "-map", "0:v:0"};
  if (!filters.empty()) args.insert(args.end(), {"-vf", filters});
  args.insert(args.end(), {"-f", "framemd5", "-"});
  std::vector<std::string> hashes;
  const std::string listing = run_tool("/usr/bin/ffmpeg", args);
  std::size_t start = 0;
  while (start < listing.size()) {
    const std::size_t end = std::min(listing.find('\n', start), listing.size());
    const std::string line = listing.substr(start, end - start);
    if (!line.empty() && line[0] != '#') hashes.push_back(line.substr(line.rfind(',') + 1));
    start = end + 1;
  }
  return hashes;
}

class SourceFields : public ClipJobsTest {
 protected:
  static void SetUpTestSuite() {
    make_clip_folder("source-fields");
    const std::vector<std::string> h264 = {"-c:v",      "libx264",  "-preset",
                                           "ultrafast", "-pix_fmt", "yuv420p"};
    // Progressive pictures with sharp moving detail, each of which idet reads as woven fields
    // in most frames: a webcam (H.264, and Motion JPEG in AVI), PAL and DVD video, and a
    // 1080p30 screen recording of small scrolling terminal text.
    make_clip("testsrc2=size=640x480:rate=30:duration=3", h264, "webcam.mp4");
    make_clip("testsrc2=size=640x480:rate=30:duration=3", {"-c:v", "mjpeg", "-q:v", "3"},
              "webcam.avi");
    make_clip("testsrc2=size=720x576:rate=25:duration=3", h264, "pal.mp4");
    make_clip("testsrc2=size=720x576:rate=25:duration=3", {"-c:v", "mpeg2video", "-q:v", "2"},
              "dvd.mpg");
    std::string terminal = "color=white:size=1920x1080:rate=30:duration=3";
    for (int line = 0; line < 20; ++line) {
      terminal +=
          ",drawtext=font=Liberation Mono:fontsize=13:fontcolor=black:text='$ ls -la "
          "/usr/lib total " +
          std::to_string(line) + " drwxr-xr-x 2 root root 4096':x=8:y=1080-mod(t*120+" +
          std::to_string(line * 54) + "\\,1080)";
    }
    make_clip(terminal, h264, "terminal.mp4");
    // Fields of 50 moments a second woven into 25 frames, top field first. A broadcast
    // capture that states its order, and a DVD rip; a capture program's 576i H.264 in
    // Matroska, coded without picture timing messages, so that FFmpeg states it progressive
    // and its decoder flags its frames bottom field first; one that states the wrong order;
    // and the same fields coded and flagged as progressive frames.
    const std::string woven = "sierpinski=size=720x576:rate=50:seed=1,trim=duration=4,tinterlace=4";
    std::vector<std::string> fields = h264;
    fields.insert(fields.end(), {"-flags", "+ildct+ilme"});
    std::vector<std::string> top_first = fields;
    top_first.insert(top_first.end(), {"-x264opts", "tff=1"});
    std::vector<std::string> bottom_first = fields;
    bottom_first.insert(bottom_first.end(), {"-x264opts", "bff=1"});
    make_clip("sierpinski=size=320x240:rate=50:seed=1,trim=duration=4,tinterlace=4", top_first,
              "broadcast.mp4");
    make_clip(woven, {"-c:v", "mpeg2video", "-q:v", "2", "-flags", "+ildct+ilme", "-top", "1"},
              "dvd_rip.mpg");
    make_clip(woven + ",setfield=bff", fields, "capture.mkv");
    make_clip(woven, bottom_first, "wrong_order.mp4");
    make_clip(woven + ",setfield=prog", h264, "woven.mp4");
    make_clip("testsrc2=size=180x320:rate=25:duration=1", h264, "portrait.mp4");
  }

  // The filters that the job puts before its colour change on the source's own chain.
  static std::string filters_before_colour(const std::string& source) {
    const auto args =
        rw::jobs::prepare_ffmpeg_args(page_job_request(source, Json::object()), kWorkDir);
    EXPECT_TRUE(args) << (args ? "" : args.error());
    if (!args) return {};
    const auto graph = std::ranges::find(*args, "-filter_complex");
    EXPECT_NE(graph, args->end());
    if (graph == args->end() || graph + 1 == args->end()) return {};
    const std::string& chains = *(graph + 1);
    const std::size_t chain = chains.find("[0:v]");
    const std::size_t colour = chains.find("eq=", chain);
    EXPECT_NE(colour, std::string::npos) << chains;
    std::string filters = chains.substr(chain + 5, colour - chain - 5);
    if (!filters.empty()) filters.pop_back();  // the "," before the colour change
    return filters;
  }

  // idet's verdict on each of the output's frames alone: "tff", "bff", "progressive" or
  // "undetermined". idet weighs a frame against the frames before and after it, and takes a copy
  // of the frame itself where there is none, which makes any moving first frame look top field
  // first and any last one bottom field first; so the output is read between mirrored frames,
  // its second before it and its last but one after it.
  static std::vector<std::string> frame_verdicts() {
    const Json frames = Json::parse(
        run_tool("/usr/bin/ffprobe",
                 {"-v", "error", "-f", "lavfi", "-i",
                  "movie=" + page_job_output() +
                      ",setpts=N,split=3[a][b][c];[a]trim=start_frame=1:end_frame=2[before];"
                      "[c]reverse,trim=start_frame=1:end_frame=2[after];"
                      "[before][b][after]concat=n=3,setpts=N,idet[out0]",
                  "-show_entries", "frame_tags=lavfi.idet.single.current_frame", "-of", "json"}));
    std::vector<std::string> verdicts;
    for (const Json& frame : frames.value("frames", Json::array())) {
      verdicts.push_back(frame.value("tags", Json::object())
                             .value("lavfi.idet.single.current_frame", "undetermined"));
    }
    if (verdicts.size() < 2) return {};
    return {verdicts.begin() + 1, verdicts.end() - 1};
  }
};

TEST_F(SourceFields, ProgressivePicturesKeepEveryPixelBeforeTheColourChange) {
  // Woven fields that neither the file nor the decoder calls interlaced are left as they are:
  // no test of the picture tells them from the sharp progressive sources above.
  for (const char* source :
       {"webcam.mp4", "webcam.avi", "pal.mp4", "dvd.mpg", "terminal.mp4", "woven.mp4"}) {
    SCOPED_TRACE(source);
    const std::string filters = filters_before_colour(clip(source));
    const std::vector<std::string> plain = frame_hashes(clip(source), "");
    const std::vector<std::string> filtered = frame_hashes(clip(source), filters);
    ASSERT_GE(plain.size(), 75u);
    ASSERT_EQ(filtered.size(), plain.size()) << filters;
    std::size_t changed = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) changed += filtered[i] != plain[i];
    EXPECT_EQ(changed, 0u) << "of " << plain.size() << " frames, by " << filters;
  }
}

// What the job learns of each source's fields: the decoder's flags, and the picture's order where
// the file and the flags leave it open; learnt anew when the file changes.
TEST_F(SourceFields, TheFlagsAndThePictureGiveTheOrder) {
  using rw::ffmpeg_builder::FieldOrder;
  using rw::ffmpeg_builder::SourceFrames;
  const auto learn = [](const std::string& path) {
    auto request = rw::request::read_prepare_ffmpeg_request(page_job_request(path, Json::object()));
    EXPECT_TRUE(request) << (request ? "" : request.error());
    return request ? rw::jobs::learn_source_file(request->video, test_ffmpeg_path().string()).frames
                   : std::nullopt;
  };
  const SourceFrames progressive{};
  const SourceFrames bottom_flagged_top_shown{true, FieldOrder::bottom_first,
                                              FieldOrder::top_first};
  const struct {
    const char* source;
    SourceFrames frames;
  } cases[] = {
      {"webcam.mp4", progressive},
      {"terminal.mp4", progressive},
      {"woven.mp4", progressive},
      {"broadcast.mp4", bottom_flagged_top_shown},
      {"capture.mkv", bottom_flagged_top_shown},
      {"wrong_order.mp4", bottom_flagged_top_shown},
      // States and flags top field first: nothing left for the picture to settle.
      {"dvd_rip.mpg", {true, FieldOrder::top_first, std::nullopt}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(learn(clip(c.source)), c.frames);
  }
  const std::string changing = (scratch() / "changing.mkv").string();
  std::filesystem::copy_file(clip("woven.mp4"), changing);
  EXPECT_EQ(learn(changing), progressive);
  std::filesystem::copy_file(clip("capture.mkv"), changing,
                             std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(learn(changing), bottom_flagged_top_shown);
}

TEST_F(SourceFields, InterlacedSourcesComeOutProgressiveToTheLastFrame) {
  const Json zoom = {
      {"enableRandomScaling", true}, {"segmentCount", 3},      {"scaleMin", 1.1}, {"scaleMax", 1.3},
      {"segmentDurationMin", 1},     {"segmentDurationMax", 3}};
  const Json speed = {{"adjustSpeed", true}, {"speedMin", 1.2}, {"speedMax", 1.2}};
  const Json option_sets[] = {Json::object(),
                              {{"randomScalingOptions", zoom}},
                              {{"videoSpeedOptions", speed}},
                              {{"videoConcatOptions", stack("portrait.mp4", "horizontal")}}};
  for (const char* source : {"broadcast.mp4", "dvd_rip.mpg", "capture.mkv", "wrong_order.mp4"}) {
    for (const Json& options : option_sets) {
      SCOPED_TRACE(std::string(source) + " " + options.dump());
      run_page_job(clip(source), options);
      const std::vector<std::string> verdicts = frame_verdicts();
      ASSERT_GT(verdicts.size(), 80u);
      const auto combed = [](const std::string& verdict) {
        return verdict == "tff" || verdict == "bff";
      };
      EXPECT_LE(std::ranges::count_if(verdicts, combed) * 20,
                static_cast<std::ptrdiff_t>(verdicts.size()));
      EXPECT_FALSE(combed(verdicts.front())) << "first frame";
      EXPECT_FALSE(combed(verdicts.back())) << "last frame";
    }
  }
}

}  // namespace
