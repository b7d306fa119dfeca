import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest';
import Notifications from '../src/components/Notifications.vue';
import { installFakeHost } from './support/fake-host.js';
import { mountPage, flushPromises } from './support/mount-page.js';
import { emit } from '../src/shell/event.js';

describe('Notifications', () => {
  let wrapper;
  beforeEach(() => {
    vi.useFakeTimers();
    installFakeHost();
    ({ wrapper } = mountPage(Notifications));
  });
  afterEach(() => vi.useRealTimers());

  const toasts = () => wrapper.vm.notifications;

  it.each([
    ['no timeout', {}, 3000],
    ['a zero timeout', { timeout: 0 }, 3000],
    ['a given timeout', { timeout: 8000 }, 8000],
  ])('a toast with %s stays its time', async (_, extra, ms) => {
    await emit('NOTIFY', { type: 'success', message: 'Done', ...extra });
    expect(toasts()).toHaveLength(1);
    vi.advanceTimersByTime(ms - 1);
    expect(toasts()).toHaveLength(1);
    vi.advanceTimersByTime(1);
    expect(toasts()).toHaveLength(0);
  });

  it('numbers toasts from 1 and keeps the order of arrival', async () => {
    await emit('NOTIFY', { type: 'info', message: 'first' });
    await emit('NOTIFY', { type: 'error', message: 'second', timeout: 2000 });
    expect(toasts().map((t) => [t.id, t.message, t.timeout])).toEqual([
      [1, 'first', 3000],
      [2, 'second', 2000],
    ]);
    await flushPromises();
    expect(wrapper.findAll('[data-test="toast"]').map((t) => t.text())).toEqual(['first', 'second']);
  });

  it('a toast closed by hand is simply gone when its timer fires', async () => {
    await emit('NOTIFY', { type: 'info', message: 'a', timeout: 1000 });
    await emit('NOTIFY', { type: 'info', message: 'b', timeout: 5000 });
    await flushPromises();
    await wrapper.findAll('[data-test="toast-close"]')[0].trigger('click');
    expect(toasts().map((t) => t.message)).toEqual(['b']);
    vi.advanceTimersByTime(1000);
    expect(toasts().map((t) => t.message)).toEqual(['b']);
  });

  it.each([
    ['success', 'border-success', 'circle-check'],
    ['error', 'border-error', 'circle-exclamation'],
    ['warning', 'border-warning', 'triangle-exclamation'],
    ['info', 'border-info', 'circle-info'],
    ['unknown', 'border-info', 'circle-info'],
    [undefined, 'border-info', 'circle-info'],
  ])('type %s has the style %s with the icon %s', (type, border, icon) => {
    expect(wrapper.vm.notificationClass(type)).toContain(border);
    expect(wrapper.vm.notificationIcon(type)).toBe(icon);
  });
});
