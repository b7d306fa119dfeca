import { afterEach } from 'vitest';
import { addPageIcons } from '../../src/icons.js';

// The components render with the icons the page registers, no others.
addPageIcons();

afterEach(() => {
  delete window.__rwIpc;
  localStorage.clear();
});
