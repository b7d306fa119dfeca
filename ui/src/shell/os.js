import { invoke } from './ipc.js';

export function type() {
  return invoke('shell:os_type');
}

export function arch() {
  return invoke('shell:os_arch');
}
