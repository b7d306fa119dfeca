// Sends a bus event without waiting; a refusal of the shell is only logged.
export function sendEvent(emiter, event, payload) {
  Promise.resolve(emiter(event, payload)).catch((error) => console.error(`Sending ${event} failed:`, error));
}
