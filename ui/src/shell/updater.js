import { invoke } from './ipc.js';

// Resolves with null when up to date, else { version, date, body }.
export function check() {
  return invoke('shell:updater_check');
}

export function install() {
  return invoke('shell:updater_install');
}

// Never answers: the program starts anew.
export function relaunch() {
  return invoke('shell:updater_relaunch');
}
