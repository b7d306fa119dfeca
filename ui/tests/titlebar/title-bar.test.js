import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest';
import { enableAutoUnmount } from '@vue/test-utils';
import { installFakeHost } from '../support/fake-host.js';
import { flushPromises, mountPage } from '../support/mount-page.js';
import TitleBar from '../../src/components/TitleBar.vue';
import { BEAT_MS } from '../../src/busy-beat.js';

let host;
enableAutoUnmount(afterEach);

function mountBar() {
  const mounted = mountPage(TitleBar, { attachTo: document.body });
  return { ...mounted, bar: mounted.wrapper };
}

beforeEach(() => {
  host = installFakeHost();
  host.handle('shell:app_version', () => '1.3.8');
  host.handle('shell:updater_check', () => null);
  host.handle('shell:vendor_base_url', () => 'http://127.0.0.1:47801');
  host.handle('shell:os_type', () => 'Linux');
  host.handle('shell:os_arch', () => 'x86_64');
  host.handle('shell:http_fetch', () => ({ status: 200, ok: true, headers: {}, body: '{"code":20000,"data":{"libs":[]}}' }));
  vi.spyOn(console, 'log').mockImplementation(() => {});
  localStorage.setItem('hasCheckedUpdate', 'true');
  delete document.documentElement.dataset.theme;
});

describe('TitleBar', () => {
  it('shows the version and restores the stored language', async () => {
    localStorage.setItem('locale', 'fr');
    const { bar, i18n } = mountBar();
    await flushPromises();
    expect(bar.get('[data-test=version]').text()).toBe('v1.3.8');
    expect(bar.text()).toContain('Reel Wright');
    expect(bar.text()).toContain('Rechercher une mise à jour');
    expect(i18n.global.locale.value).toBe('fr');
    expect(bar.get('[data-test=language]').element.value).toBe('fr');
  });

  it('lists the 21 languages and stores the one picked', async () => {
    const { bar, i18n } = mountBar();
    await flushPromises();
    const options = bar.findAll('[data-test=language] option');
    expect(options).toHaveLength(21);
    expect([options[0].text(), options[1].text(), options[20].text()]).toEqual(['English', '简体中文', 'Українська']);
    await bar.get('[data-test=language]').setValue('ja');
    expect(localStorage.getItem('locale')).toBe('ja');
    expect(i18n.global.locale.value).toBe('ja');
  });

  it.each([
    [null, false],
    ['0', false],
    ['false', false],
    ['true', true],
  ])('isDark %s restores the switch as %s', async (stored, on) => {
    if (stored !== null) localStorage.setItem('isDark', stored);
    const { bar } = mountBar();
    await flushPromises();
    expect(bar.get('[data-test=dark-mode]').element.checked).toBe(on);
    expect(document.documentElement.dataset.theme).toBe(on ? 'dark' : undefined);
  });

  it('the dark-mode switch stores its state and forces the dark theme while on', async () => {
    const { bar } = mountBar();
    await flushPromises();
    await bar.get('[data-test=dark-mode]').setValue(true);
    expect(localStorage.getItem('isDark')).toBe('true');
    expect(document.documentElement.dataset.theme).toBe('dark');
    expect(console.log).toHaveBeenCalledWith('isDark:', true);
    await bar.get('[data-test=dark-mode]').setValue(false);
    expect(localStorage.getItem('isDark')).toBe('false');
    expect(document.documentElement.dataset.theme).toBeUndefined();
  });

  it('the download dialog follows the download events', async () => {
    const { bar } = mountBar();
    await flushPromises();
    host.deliver('DOWNLOAD_PROGRESS', { filesize: 5000000, transfered: 1234567, transfer_rate: 832000, percentage: 24 });
    await flushPromises();
    const dialog = bar.get('[data-test=download-dialog]');
    expect(dialog.get('[data-test=download-sizes]').text()).toBe('1.18Mb / 4.77Mb');
    expect(dialog.get('[data-test=download-bar]').attributes()).toMatchObject({ value: '1234567', max: '5000000' });
    expect(dialog.get('[data-test=download-rate]').text()).toBe('Transfer Rate: 812.50 KB/s');
    expect(dialog.get('[data-test=download-percentage]').text()).toBe('Percentage: 24 %');

    host.deliver('DOWNLOAD_FINISHED', { filesize: 5000000, transfered: 5000000, transfer_rate: 900000, percentage: 100 });
    await flushPromises();
    expect(dialog.find('[data-test=download-sizes]').exists()).toBe(false);
    expect(dialog.find('[data-test=download-rate]').exists()).toBe(false);
    expect(dialog.find('[data-test=download-percentage]').exists()).toBe(false);
    expect(dialog.get('[data-test=download-bar]').attributes('value')).toBeUndefined();
  });

  it('checks at mount once per start, and always from the button', async () => {
    localStorage.removeItem('hasCheckedUpdate');
    const { bar } = mountBar();
    await flushPromises();
    expect(host.callsOf('shell:http_fetch')).toHaveLength(1);
    expect(localStorage.getItem('hasCheckedUpdate')).toBe('true');
    expect(bar.get('[data-test=download-dialog]').element.open).toBe(false);

    mountBar();
    await flushPromises();
    expect(host.callsOf('shell:http_fetch')).toHaveLength(1);

    let answer;
    host.handle('shell:http_fetch', () => new Promise((resolve) => (answer = resolve)));
    await bar.get('[data-test=check-update]').trigger('click');
    await flushPromises();
    const dialog = bar.get('[data-test=download-dialog]');
    expect(dialog.element.open).toBe(true);
    expect(dialog.get('[data-test=download-heading]').text()).toBe('Checking update');
    answer({ status: 200, ok: true, headers: {}, body: '{"code":20000,"data":{"libs":[]}}' });
    await flushPromises();
    expect(dialog.element.open).toBe(false);
  });

  it.each([
    [true, [null]],
    [false, []],
  ])('closing asks first; yes=%s', async (yes, shutdowns) => {
    host.handle('shell:dialog_ask', () => yes);
    const { bar } = mountBar();
    await flushPromises();
    await bar.get('[data-test=close]').trigger('click');
    await flushPromises();
    expect(host.callsOf('shell:dialog_ask')).toEqual([
      { message: 'Are you sure you want to exit the application?', title: 'Confirm', kind: 'warning' },
    ]);
    expect(host.eventsOf('SHUTDOWN')).toEqual(shutdowns);
  });

  it('minimises, toggles maximised and moves the window from the bar', async () => {
    for (const service of ['shell:window_minimize', 'shell:window_toggle_maximize', 'shell:window_start_dragging']) {
      host.handle(service, () => null);
    }
    const { bar } = mountBar();
    await flushPromises();
    await bar.get('[data-test=minimize]').trigger('click');
    await bar.get('[data-test=maximize]').trigger('click');
    await bar.get('[data-test=maximize]').trigger('mousedown', { button: 0 });
    expect(host.callsOf('shell:window_start_dragging')).toHaveLength(0);
    await bar.get('[data-test=titlebar]').trigger('mousedown', { button: 0 });
    const windowCalls = host.calls.map(({ cmd }) => cmd).filter((cmd) => cmd.startsWith('shell:window_'));
    expect(windowCalls).toEqual(['shell:window_minimize', 'shell:window_toggle_maximize', 'shell:window_start_dragging']);
  });

  describe("the progress dialog's busy bar", () => {
    beforeEach(() => {
      vi.useFakeTimers();
      vi.spyOn(console, 'error').mockImplementation(() => {});
      localStorage.removeItem('hasCheckedUpdate');
    });
    afterEach(() => vi.useRealTimers());

    const settle = () => vi.advanceTimersByTimeAsync(0);
    const dialogOf = (bar) => bar.get('[data-test=download-dialog]').element;
    // Where the bar's lit quarter stands at each of `beats` beats.
    const positions = async (bar, beats) => {
      const seen = [];
      for (let beat = 0; beat < beats; beat++) {
        seen.push(bar.get('[data-test=download-bar]').element.style.backgroundPositionX);
        await vi.advanceTimersByTimeAsync(BEAT_MS);
      }
      return seen;
    };
    const offer = { version: '1.4.0', date: '2026-12-01T10:00:00Z', body: 'Faster zoom' };
    const ffmpegOffered = () => {
      const libs = [{ name: 'ffmpeg', version: '7.0', downloadUrl: 'http://127.0.0.1:47801/packages/ffmpeg.zip' }];
      host.handle('shell:http_fetch', () => ({ status: 200, ok: true, headers: {}, body: JSON.stringify({ code: 20000, data: { libs } }) }));
      host.handle('download_file', () => Promise.reject('offline'));
    };

    it.each([
      // what stands in front, how the updater's check ends, what the shell shows
      ['the error of an updater that cannot reach the vendor', (check) => check.reject('offline'), 'shell:dialog_message', () => {}],
      ['the question of an update offered', (check) => check.resolve(offer), 'shell:dialog_ask', () => {}],
      ['the error of a failed download', (check) => check.resolve(null), 'shell:dialog_message', ffmpegOffered],
    ])('steps once a beat while the check waits and rests behind %s', async (_, endCheck, front, arrange) => {
      arrange();
      let check;
      host.handle('shell:updater_check', () => new Promise((resolve, reject) => (check = { resolve, reject })));
      let answer;
      host.handle(front, () => new Promise((resolve) => (answer = resolve)));
      const { bar } = mountBar();
      await settle();
      expect(dialogOf(bar).open).toBe(true);
      const waiting = await positions(bar, 8);
      expect(new Set(waiting).size).toBe(4);
      expect(waiting.slice(4)).toEqual(waiting.slice(0, 4));

      endCheck(check);
      await settle();
      expect(host.callsOf(front)).toHaveLength(1);
      expect(dialogOf(bar).open).toBe(true);
      expect(vi.getTimerCount()).toBe(0);
      expect(new Set(await positions(bar, 3)).size).toBe(1);

      answer(false);
      await vi.runAllTimersAsync();
      expect(dialogOf(bar).open).toBe(false);
      expect(vi.getTimerCount()).toBe(0);
    });

    it('a dialog closed from outside the check (Escape) leaves no beat behind', async () => {
      host.handle('shell:updater_check', () => new Promise(() => {}));
      const { bar } = mountBar();
      await settle();
      expect(vi.getTimerCount()).toBe(1);
      dialogOf(bar).close();
      await settle();
      expect(vi.getTimerCount()).toBe(0);
    });
  });
});
