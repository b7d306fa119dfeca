import { invoke } from './ipc.js';

// Resolves with { status, ok, headers, body }; only the vendor's service is allowed.
export function fetch(url, { method = 'GET', headers = {}, timeoutMs } = {}) {
  return invoke('shell:http_fetch', { url, method, headers, timeoutMs });
}

// The vendor service's base address (no trailing "/"), a build setting of the shell.
export function vendorBaseUrl() {
  return invoke('shell:vendor_base_url');
}
