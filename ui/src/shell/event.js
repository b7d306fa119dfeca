import { invoke, on } from './ipc.js';

// Sends an event with a JSON payload to every window; resolves once the shell accepted it.
export function emit(event, payload = null) {
  return invoke('shell:event_emit', { event, payload: payload ?? null });
}

// Listens to an event from any window. A failing handler is logged and affects only its own call.
export function listen(event, handler) {
  return on(event, (record) => {
    try {
      const result = handler(record);
      if (result && typeof result.catch === 'function') {
        result.catch((error) => console.error(`Handler of ${event} failed:`, error));
      }
    } catch (error) {
      console.error(`Handler of ${event} failed:`, error);
    }
  });
}
