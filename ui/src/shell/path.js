import { invoke } from './ipc.js';

// The work directory, ending with "/".
export function appDataDir() {
  return invoke('shell:path_app_data_dir');
}

export function join(...parts) {
  return invoke('shell:path_join', { parts });
}

export function basename(path) {
  return invoke('shell:path_basename', { path });
}
