import { invoke } from '../shell/ipc.js';
import { convertFileSrc } from '../shell/asset.js';

export function makeVideoId() {
  return Date.now() + Math.floor(Math.random() * 1000);
}

// The page's record of one video, described by the host's probe. Never fails: a file the probe
// cannot read, or a refused probe, gives a corrupted entry.
export async function load_video_entry({ name, path }) {
  const entry = { name, path, id: makeVideoId(), corrupted: false, errorMessage: '' };
  entry.url = convertFileSrc(path);
  try {
    const info = await invoke('probe_video', { filePath: path, fileName: name });
    entry.corrupted = Boolean(info.corrupted);
    entry.errorMessage = info.error_message || '';
    if (info.format) entry.format = info.format;
    if (info.fps) entry.fps = info.fps;
    if (info.streams) entry.streams = info.streams;
  } catch {
    entry.corrupted = true;
    entry.errorMessage = 'Error probing video';
  }
  return entry;
}
