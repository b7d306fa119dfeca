// The URL under which the web view's media elements load a local file of the work directory.
export function convertFileSrc(path) {
  return window.__rwIpc ? window.__rwIpc.convertFileSrc(path) : path;
}
