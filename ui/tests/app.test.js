import { describe, it, expect, beforeEach, vi } from 'vitest';
import App from '../src/App.vue';
import { installFakeHost } from './support/fake-host.js';
import { mountPage, flushPromises } from './support/mount-page.js';
import { emit } from '../src/shell/event.js';
import { disableMenu, isPackagedPage } from '../src/context-menu.js';

const panes = { TitleBar: true, SrcVideos: true, PreviewPane: true, ActionPane: true };

describe('app', () => {
  let host;
  let order;
  beforeEach(() => {
    host = installFakeHost();
    order = [];
    host.handle('kill_process', ({ name }) => order.push(`kill ${name}`));
    host.handle('shell:window_list', () => ['main', 'download']);
    host.handle('shell:window_close', ({ label }) => order.push(`close ${label}`));
  });

  async function mountApp() {
    const { wrapper } = mountPage(App, { global: { stubs: panes } });
    await flushPromises();
    return wrapper;
  }

  it('lays out the three panes at 3, 5 and 4 twelfths in order', async () => {
    const wrapper = await mountApp();
    const sections = wrapper.findAll('main > section');
    expect(sections.map((s) => s.attributes('data-test'))).toEqual(['pane-sources', 'pane-preview', 'pane-actions']);
    expect(sections.map((s) => s.classes().find((c) => c.startsWith('col-span-')))).toEqual([
      'col-span-3',
      'col-span-5',
      'col-span-4',
    ]);
  });

  it('intercepts the close request when mounted', async () => {
    await mountApp();
    expect(host.callsOf('shell:window_intercept_close')).toHaveLength(1);
  });

  it('SHUTDOWN kills FFmpeg before every window closes', async () => {
    await mountApp();
    await emit('SHUTDOWN');
    await flushPromises();
    expect(order).toEqual(['kill ffmpeg', 'close main', 'close download']);
  });

  it('the windows close also when the kill fails', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    host.handle('kill_process', () => Promise.reject('Failed to run taskkill'));
    await mountApp();
    await emit('SHUTDOWN');
    await flushPromises();
    expect(order).toEqual(['close main', 'close download']);
  });

  it.each([
    [true, ['kill ffmpeg', 'close main', 'close download']],
    [false, []],
  ])('answering %s to the exit question', async (answer, expected) => {
    host.handle('shell:dialog_ask', () => answer);
    await mountApp();
    host.deliver('shell://close-requested', null);
    await flushPromises();
    expect(host.callsOf('shell:dialog_ask')).toEqual([
      { message: 'Are you sure you want to exit the application?', title: 'Confirm', kind: 'warning' },
    ]);
    expect(order).toEqual(expected);
  });
});

describe('context menu', () => {
  it.each([
    ['the packaged page', 'rw://localhost/index.html', true],
    ['a development server', 'http://localhost:5173/', false],
  ])('on %s', (_, url, blocked) => {
    const location = new URL(url);
    expect(isPackagedPage(location)).toBe(blocked);
    const doc = document.createElement('div');
    const inside = doc.appendChild(document.createElement('span'));
    disableMenu(doc, location);
    const event = new Event('contextmenu', { bubbles: true, cancelable: true });
    inside.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(blocked);
  });
});
