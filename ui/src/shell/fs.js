import { invoke } from './ipc.js';

// Paths that are not absolute are taken relative to the application-data folder.

export function readDir(path) {
  return invoke('shell:fs_read_dir', { path });
}

export function copyFile(from, to) {
  return invoke('shell:fs_copy_file', { from, to });
}

export function remove(path) {
  return invoke('shell:fs_remove', { path });
}

export function exists(path) {
  return invoke('shell:fs_exists', { path });
}
