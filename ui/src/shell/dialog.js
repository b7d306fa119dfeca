import { invoke } from './ipc.js';

// Resolves with null when cancelled, a path, or an array of paths when `multiple`.
export function open({ multiple = false, directory = false, filters = [], defaultPath, title } = {}) {
  return invoke('shell:dialog_open', { multiple, directory, filters, defaultPath, title });
}

// A yes/no question; resolves with true for yes.
export function ask(message, { title, kind = 'info' } = {}) {
  return invoke('shell:dialog_ask', { message, title, kind });
}

// kind: "info", "warning" or "error"; resolves once the user closed the dialog.
export function message(text, { title, kind = 'info' } = {}) {
  return invoke('shell:dialog_message', { message: text, title, kind });
}
