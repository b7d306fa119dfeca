import { invoke, on } from './ipc.js';

// `label` defaults to the calling window.

export function minimize(label) {
  return invoke('shell:window_minimize', { label });
}

export function toggleMaximize(label) {
  return invoke('shell:window_toggle_maximize', { label });
}

export function close(label) {
  return invoke('shell:window_close', { label });
}

export function list() {
  return invoke('shell:window_list');
}

export function startDragging() {
  return invoke('shell:window_start_dragging');
}

// From then on the system's close request of this window reaches `handler` instead of closing it.
export async function onCloseRequested(handler) {
  const unlisten = on('shell://close-requested', handler);
  await invoke('shell:window_intercept_close');
  return unlisten;
}

// Full paths of files dropped on the window.
export function onFileDrop(handler) {
  return on('shell://file-drop', (record) => handler(record.payload?.paths ?? []));
}
