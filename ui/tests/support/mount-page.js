import { mount, flushPromises } from '@vue/test-utils';
import { createMessages } from '../../src/i18n.js';
import { pagePlugin } from '../../src/page-plugin.js';

// Mounts a component with everything the page's start-up installs.
export function mountPage(component, options = {}) {
  const i18n = createMessages();
  const wrapper = mount(component, {
    ...options,
    global: { plugins: [pagePlugin(i18n)], ...(options.global ?? {}) },
  });
  return { wrapper, i18n };
}

export { flushPromises };
