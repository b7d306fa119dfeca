// Dark when the system prefers it or the title bar's switch is on; the switch cannot force light.
// Without a data-theme attribute the stylesheet follows the system's colour scheme.
export function applyTheme(darkSwitchOn, root = document.documentElement) {
  if (darkSwitchOn) root.setAttribute('data-theme', 'dark');
  else root.removeAttribute('data-theme');
}

// The stored switch: on only for "true"; missing, "0" and "false" mean off.
export function isDarkSwitchOn(stored) {
  return stored === true || stored === 'true';
}
