import { fetch, vendorBaseUrl } from '../shell/http.js';

export const APP_ID = 'Reelwright';
const TIMEOUT_MS = 10000;

// Resolves with { ok, status, data }: `data` is the parsed JSON of a successful reply (an empty
// body counts as {}), the text of an unsuccessful one. Rejects when the service cannot be
// reached, does not answer in time, or answers success with a body that is not JSON.
export async function fetchLibraryIndex(platform, now = Date.now()) {
  const base = await vendorBaseUrl();
  const reply = await fetch(`${base}/front-api/check_libs?time=${now}`, {
    method: 'GET',
    headers: { 'User-Agent': platform, 'X-App-Id': APP_ID },
    timeoutMs: TIMEOUT_MS,
  });
  if (!reply.ok) return { ok: false, status: reply.status, data: reply.body };
  const data = reply.body === '' ? {} : JSON.parse(reply.body);
  return { ok: true, status: reply.status, data };
}

// The libraries on offer, or null when the reply is not a success of the index.
export function offeredLibraries(reply) {
  if (!reply.ok || reply.data?.code !== 20000) return null;
  const libs = reply.data.data?.libs;
  return Array.isArray(libs) ? libs : null;
}
