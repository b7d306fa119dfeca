import { invoke } from './ipc.js';

export function getVersion() {
  return invoke('shell:app_version');
}
