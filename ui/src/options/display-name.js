// Long folder paths are shown as their head, "..." and their tail.
function shortened(path, limit, tail) {
  if (!path || path.length <= limit) return path;
  return `${path.slice(0, 20)}...${path.slice(-tail)}`;
}

export function outputFolderDisplayName(path) {
  return shortened(path, 40, 20);
}

export function mediaFolderDisplayName(path) {
  return shortened(path, 30, 10);
}
