// The page's only door to the host: the object the shell injects into every page.
function host() {
  const ipc = window.__rwIpc;
  if (!ipc) throw new Error('The page is not running inside Reel Wright');
  return ipc;
}

// Calls a host command or a `shell:` service; rejects with the host's error text.
export function invoke(cmd, args = {}) {
  try {
    return host().invoke(cmd, args);
  } catch (error) {
    return Promise.reject(error.message);
  }
}

// Registers a handler for a named event; returns the function that removes it.
export function on(eventName, handler) {
  return host().on(eventName, handler);
}

export function isAutomation() {
  return Boolean(window.__rwIpc?.automation);
}
