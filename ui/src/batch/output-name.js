// A batch output is named after its source: the name without its last extension, "_", the
// output number and ".mp4". The last extension is a final "." followed by at least one
// character that is neither "." nor "/".
const LAST_EXTENSION = /\.[^./]+$/;

export function outputFileName(sourceName, outputNumber) {
  return `${sourceName.replace(LAST_EXTENSION, '')}_${outputNumber}.mp4`;
}

// "clip_1.mp4" with n = 2 gives "clip_1 (2).mp4".
function numberedFileName(fileName, n) {
  const extension = fileName.match(LAST_EXTENSION)?.[0] ?? '';
  return `${fileName.slice(0, fileName.length - extension.length)} (${n})${extension}`;
}

// The path of `fileName` in `folder` when it is free, else of the first free numbered form, so
// that an output never replaces a file. `isTaken(path)` resolves true for a path that holds a
// file or that this batch already gave out; `join` is the shell's path join.
export async function freeOutputPath(folder, fileName, { isTaken, join }) {
  for (let n = 1; ; n++) {
    const path = await join(folder, n === 1 ? fileName : numberedFileName(fileName, n));
    if (!(await isTaken(path))) return path;
  }
}
