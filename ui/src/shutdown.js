import { invoke } from './shell/ipc.js';
import * as appWindow from './shell/window.js';

// FFmpeg is killed before any window closes; the windows close even when the kill fails.
export async function shutdown() {
  try {
    await invoke('kill_process', { name: 'ffmpeg' });
  } catch (error) {
    console.error('kill_process failed:', error);
  }
  let labels;
  try {
    labels = await appWindow.list();
  } catch (error) {
    console.error('Listing the windows failed:', error);
    labels = [undefined];
  }
  await Promise.allSettled(labels.map((label) => appWindow.close(label)));
}
