// The dark-mode switch forces the dark theme; off, the system's preference decides.
export function applyDarkMode(on) {
  if (on) document.documentElement.dataset.theme = 'dark';
  else delete document.documentElement.dataset.theme;
}
