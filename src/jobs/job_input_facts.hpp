#pragma once

#include "ffmpeg_builder/input_facts.hpp"
#include "jobs/job_commands.hpp"
#include "request/request.hpp"

namespace rw::jobs {

// What the builder must know beyond the request: what the source's decoded frames say of their
// fields and, where the output keeps the source's metadata, its chapters with a new path for the
// file that hands them to FFmpeg (nothing is written); the watermark file as ffprobe sees it and,
// for a watermark with alpha only, the decoders of the FFmpeg in the work directory. What cannot
// be learnt is left out, and the job is then built as without it.
ffmpeg_builder::InputFacts learn_input_facts(const request::PrepareFFmpegRequest& request,
                                             const WorkDirSource& work_dir);

}  // namespace rw::jobs
