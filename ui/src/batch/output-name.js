// A batch output is named after its source: the name without its last extension, "_", the
// output number and ".mp4". The last extension is a final "." followed by at least one
// character that is neither "." nor "/".
export function outputFileName(sourceName, outputNumber) {
  return `${sourceName.replace(/\.[^./]+$/, '')}_${outputNumber}.mp4`;
}
