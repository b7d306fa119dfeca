// The web view's drop event says where files were dropped but not their paths; the shell's
// drop notification has the paths but not the place. Whichever of the two comes second
// completes the pair; halves older than `windowMs` are forgotten.
export function createDropPairing(onPaths, { windowMs = 2000, now = () => Date.now() } = {}) {
  let paths = null;
  let pathsAt = 0;
  let listDropAt = null;

  const fresh = (at) => at !== null && now() - at <= windowMs;

  return {
    shellDropped(droppedPaths) {
      if (fresh(listDropAt)) {
        listDropAt = null;
        return onPaths(droppedPaths);
      }
      paths = droppedPaths;
      pathsAt = now();
      return undefined;
    },
    listDropped() {
      if (paths !== null && fresh(pathsAt)) {
        const dropped = paths;
        paths = null;
        return onPaths(dropped);
      }
      listDropAt = now();
      return undefined;
    },
  };
}
