// Asset URLs ignore their query, so a time stamp makes the web view load a replaced preview anew.
export function cacheBustedUrl(url, now = Date.now()) {
  return `${url}${url.includes('?') ? '&' : '?'}_t=${now}`;
}
