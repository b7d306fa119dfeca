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

// How many of the shell's dialogs stand in front of the window, waiting for the user.
let standing = 0;
const standingListeners = new Set();

function tellStanding() {
  standingListeners.forEach((listener) => listener(standing > 0));
}

function standUntilAnswered(answer) {
  if (++standing === 1) tellStanding();
  return answer.finally(() => {
    if (--standing === 0) tellStanding();
  });
}

// `listener(true)` while a dialog of the shell stands in front of the window, `listener(false)`
// once none does: told at once, then at every change. Returns the function that stops it.
export function onDialogStanding(listener) {
  standingListeners.add(listener);
  listener(standing > 0);
  return () => standingListeners.delete(listener);
}

function show(kind, service, args) {
  const test = scripted(kind, args);
  return test ? Promise.resolve(test.answer) : standUntilAnswered(invoke(service, args));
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
