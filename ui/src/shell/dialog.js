import { invoke, isAutomation } from './ipc.js';

// Under automation a test answers dialogs itself: window.__rwDialogAnswers = { open: [...],
// ask: [...], message: [...] } holds queued answers, taken first in, first out; each dialog
// that took one is recorded in window.__rwDialogLog. Without a queued answer the real dialog opens.
function scripted(kind, args) {
  const queue = isAutomation() ? window.__rwDialogAnswers?.[kind] : undefined;
  if (!queue || queue.length === 0) return undefined;
  (window.__rwDialogLog ??= []).push({ dialog: kind, ...args });
  return { answer: queue.shift() };
}

function show(kind, service, args) {
  const test = scripted(kind, args);
  return test ? Promise.resolve(test.answer) : invoke(service, args);
}

// Resolves with null when cancelled, a path, or an array of paths when `multiple`.
export function open({ multiple = false, directory = false, filters = [], defaultPath, title } = {}) {
  return show('open', 'shell:dialog_open', { multiple, directory, filters, defaultPath, title });
}

// A yes/no question; resolves with true for yes.
export function ask(message, { title, kind = 'info' } = {}) {
  return show('ask', 'shell:dialog_ask', { message, title, kind });
}

// kind: "info", "warning" or "error"; resolves once the user closed the dialog.
export function message(text, { title, kind = 'info' } = {}) {
  return show('message', 'shell:dialog_message', { message: text, title, kind });
}
