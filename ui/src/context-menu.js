// The packaged page is served under the shell's own scheme; a development server speaks HTTP.
export function isPackagedPage(location = window.location) {
  return location.protocol !== 'http:' && location.protocol !== 'https:';
}

// Keeps the web view's own context menu from ever opening on the packaged page.
export function disableMenu(doc = document, location = window.location) {
  if (!isPackagedPage(location)) return;
  doc.addEventListener('contextmenu', (event) => event.preventDefault(), { capture: true });
}
