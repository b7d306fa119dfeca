// Dark when the system prefers it or the title bar's switch is on; the switch cannot force light.
// Without a data-theme attribute the stylesheet follows the system's colour scheme.
export function applyTheme(darkSwitchOn, root = document.documentElement) {
  const wasDark = root.getAttribute('data-theme') === 'dark';
  if (darkSwitchOn) root.setAttribute('data-theme', 'dark');
  else root.removeAttribute('data-theme');
  if (wasDark !== darkSwitchOn) dropStyleCache(root.ownerDocument);
}

// WebKit caches every element's computed style under the identity of the theme variables its
// parent inherited. A switch gives the whole page new variables, so each one left about 0.5 MiB of
// styles no element used again, for as long as the stylesheets stood. A change of the page's fonts
// makes WebKit drop that cache: adding and removing a face that nothing uses is one.
function dropStyleCache(document) {
  if (!document.fonts || typeof FontFace === 'undefined') return;
  const face = new FontFace('rw-style-cache', 'local(rw-style-cache)');
  document.fonts.add(face);
  document.fonts.delete(face);
}

// The stored switch: on only for "true"; missing, "0" and "false" mean off.
export function isDarkSwitchOn(stored) {
  return stored === true || stored === 'true';
}
