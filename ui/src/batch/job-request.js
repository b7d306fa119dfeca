// The job request the host runs: the source entry as the page keeps it, and eight option groups
// in a fixed order. The subtitle group is never sent (the host reads it as switched off) and the
// output group stays in the page.
export function buildJobRequest({ video, isPreview, outputPath, groups, concatOptions, watermarkOptions }) {
  return {
    video,
    isPreview,
    outputPath,
    options: {
      videoEffectsOptions: groups.videoEffectsOptions,
      videoSpeedOptions: groups.videoSpeedOptions,
      audioOptions: groups.audioOptions,
      scrollingTextOptions: groups.scrollingTextOptions,
      metadataOptions: groups.metadataOptions,
      videoConcatOptions: concatOptions,
      watermarkOptions: watermarkOptions,
      randomScalingOptions: groups.randomScalingOptions,
    },
  };
}
