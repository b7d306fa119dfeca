import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest';
import { APP_DATA_DIR, installFakeHost } from '../support/fake-host.js';
import { check_update } from '../../src/titlebar/update-check.js';

const BASE = 'http://127.0.0.1:47801';
const NOW = Date.UTC(2026, 11, 16, 8, 0, 0);
const PACKAGE = `${BASE}/packages/ffmpeg-7.0.zip`;
const ffmpegEntry = (fields = {}) => ({ name: 'ffmpeg', version: '7.0', downloadUrl: PACKAGE, ...fields });
const indexReply = (libs) => ({ status: 200, ok: true, headers: {}, body: JSON.stringify({ code: 20000, data: { libs } }) });

// A host whose vendor index offers `libs`; download_file and unzip_file act on its files.
function vendorHost({ libs = [ffmpegEntry()], reply = indexReply(libs) } = {}) {
  const host = installFakeHost();
  host.handle('shell:vendor_base_url', () => BASE);
  host.handle('shell:os_type', () => 'Linux');
  host.handle('shell:os_arch', () => 'x86_64');
  host.handle('shell:updater_check', () => null);
  host.handle('shell:http_fetch', () => reply);
  host.handle('shell:dialog_message', () => null);
  host.handle('download_file', ({ path }) => host.addFile(path, 'zip'));
  host.handle('kill_process', () => null);
  host.handle('unzip_file', () => {
    for (const name of ['ffmpeg', 'ffprobe', 'ffplay']) host.addFile(`ffmpeg/bin/${name}`);
  });
  host.handle('grant_permission', () => null);
  return host;
}

function recordingDialog() {
  const steps = [];
  return {
    steps,
    open: (heading) => steps.push(`open ${heading}`),
    setHeading: (heading) => steps.push(heading),
    close: () => steps.push('close'),
  };
}

const t = (key) => ({ updateConfirm: 'Are you sure you want to update?' })[key] ?? key;

async function runCheck(force = false) {
  const dialog = recordingDialog();
  const done = check_update(force, { t, dialog });
  await vi.runAllTimersAsync();
  await done;
  return dialog.steps;
}

const messages = (host) => host.callsOf('shell:dialog_message');
const errorMessage = (text) => [{ message: text, title: 'Error', kind: 'error' }];

beforeEach(() => {
  vi.useFakeTimers({ now: NOW });
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => vi.useRealTimers());

describe('library index', () => {
  it('asks the vendor with the platform, the product and a 10 s time-out', async () => {
    const host = vendorHost();
    await runCheck();
    expect(host.callsOf('shell:http_fetch')).toEqual([
      {
        url: `${BASE}/front-api/check_libs?time=${NOW}`,
        method: 'GET',
        headers: { 'User-Agent': 'linux', 'X-App-Id': 'Reelwright' },
        timeoutMs: 10000,
      },
    ]);
  });

  it.each([
    ['code as a text', { ...indexReply([]), body: '{"code":"20000","data":{"libs":[]}}' }, 'Failed to check for updates'],
    ['another code', { ...indexReply([]), body: '{"code":40001,"msg":"bad"}' }, 'Failed to check for updates'],
    ['no libs', { ...indexReply([]), body: '{"code":20000,"data":{}}' }, 'Failed to check for updates'],
    ['an empty body', { ...indexReply([]), body: '' }, 'Failed to check for updates'],
    ['an unsuccessful status', { status: 502, ok: false, headers: {}, body: '{"code":20000}' }, 'Failed to check for updates'],
    ['a body that is not JSON', { ...indexReply([]), body: '<html>' }, 'Check Update Error'],
  ])('%s is a failure that leaves the check to the next start', async (_, reply, text) => {
    const host = vendorHost({ reply });
    const steps = await runCheck();
    expect(messages(host)).toEqual(errorMessage(text));
    expect(steps).toEqual(['open Checking update', 'close']);
    expect(localStorage.getItem('hasCheckedUpdate')).toBeNull();
    expect(host.callsOf('download_file')).toEqual([]);
  });

  it.each([
    ['the service', 'shell:http_fetch', 'timed out after 10000 ms'],
    ['the OS query', 'shell:os_type', 'no OS'],
  ])('%s failing shows "Check Update Error"', async (_, failing, error) => {
    const host = vendorHost();
    host.handle(failing, () => Promise.reject(error));
    const steps = await runCheck();
    expect(console.error).toHaveBeenCalledWith(error);
    expect(messages(host)).toEqual(errorMessage('Check Update Error'));
    expect(steps.at(-1)).toBe('close');
    expect(localStorage.getItem('hasCheckedUpdate')).toBeNull();
  });

  it('a reply without ffmpeg completes the check without a download', async () => {
    const host = vendorHost({ libs: [{ name: 'ffmpeg-extra', version: '1', downloadUrl: PACKAGE }] });
    const steps = await runCheck();
    expect(steps).toEqual(['open Checking update', 'close']);
    expect(localStorage.getItem('hasCheckedUpdate')).toBe('true');
    expect(host.calls.filter(({ cmd }) => !cmd.startsWith('shell:'))).toEqual([]);
  });

  it('runs once per start unless forced', async () => {
    localStorage.setItem('hasCheckedUpdate', 'true');
    const host = vendorHost();
    expect(await runCheck(false)).toEqual([]);
    expect(host.calls).toEqual([]);
    await runCheck(true);
    expect(host.callsOf('shell:http_fetch')).toHaveLength(1);
  });
});

describe('application update', () => {
  const offer = { version: '1.4.0', date: '2026-12-01T10:00:00Z', body: 'Faster zoom' };

  it('accepted: installs, shuts down and relaunches without the library check', async () => {
    const host = vendorHost();
    host.handle('shell:updater_check', () => offer);
    host.handle('shell:dialog_ask', () => true);
    host.handle('shell:updater_install', () => null);
    host.handle('shell:updater_relaunch', () => new Promise(() => {}));
    const dialog = recordingDialog();
    check_update(false, { t, dialog });
    await vi.runAllTimersAsync();
    expect(host.callsOf('shell:dialog_ask')).toEqual([
      { message: 'Faster zoom', title: 'Are you sure you want to update?', kind: 'info' },
    ]);
    const order = host.calls.map(({ cmd }) => cmd).filter((cmd) => /updater|event_emit/.test(cmd));
    expect(order).toEqual(['shell:updater_check', 'shell:updater_install', 'shell:event_emit', 'shell:updater_relaunch']);
    expect(host.eventsOf('SHUTDOWN')).toEqual([null]);
    expect(host.callsOf('shell:http_fetch')).toEqual([]);
    expect(dialog.steps).toEqual(['open Checking update']);
  });

  it('declined: goes on with the library check', async () => {
    const host = vendorHost();
    host.handle('shell:updater_check', () => offer);
    host.handle('shell:dialog_ask', () => false);
    await runCheck();
    expect(host.callsOf('shell:updater_install')).toEqual([]);
    expect(host.callsOf('download_file')).toHaveLength(1);
    expect(localStorage.getItem('hasCheckedUpdate')).toBe('true');
  });

  it.each(['shell:updater_check', 'shell:updater_install'])('%s failing ends the check', async (failing) => {
    const host = vendorHost();
    host.handle('shell:updater_check', () => offer);
    host.handle('shell:dialog_ask', () => true);
    host.handle('shell:updater_install', () => null);
    host.handle(failing, () => Promise.reject('signature mismatch'));
    const steps = await runCheck();
    expect(console.error).toHaveBeenCalledWith('Error checking for updates:', 'signature mismatch');
    expect(messages(host)).toEqual(errorMessage('Check Update Error'));
    expect(steps).toEqual(['open Checking update', 'close']);
    expect(host.callsOf('shell:http_fetch')).toEqual([]);
    expect(host.callsOf('shell:updater_relaunch')).toEqual([]);
  });
});

describe('FFmpeg package', () => {
  const ARCHIVE = `${APP_DATA_DIR}tmp/ffmpeg-7.0.zip`;
  const unpackCalls = (host) => host.calls.filter(({ cmd }) => ['kill_process', 'unzip_file', 'grant_permission'].includes(cmd));

  it('first start: downloads, waits for FFmpeg to end, unpacks and grants', async () => {
    const host = vendorHost();
    const dialog = recordingDialog();
    const done = check_update(false, { t, dialog });
    await vi.advanceTimersByTimeAsync(2999);
    expect(host.callsOf('kill_process')).toEqual([{ name: 'ffmpeg' }]);
    expect(host.callsOf('unzip_file')).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    await done;

    expect(host.callsOf('download_file')).toEqual([{ url: `${PACKAGE}?t=${NOW}`, path: ARCHIVE }]);
    expect(unpackCalls(host)).toEqual([
      { cmd: 'kill_process', args: { name: 'ffmpeg' } },
      { cmd: 'unzip_file', args: { zipPath: ARCHIVE, destDir: APP_DATA_DIR } },
      { cmd: 'grant_permission', args: { path: 'ffmpeg/bin/ffmpeg' } },
      { cmd: 'grant_permission', args: { path: 'ffmpeg/bin/ffprobe' } },
      { cmd: 'grant_permission', args: { path: 'ffmpeg/bin/ffplay' } },
    ]);
    expect(dialog.steps).toEqual(['open Checking update', 'Checking ffmpeg update...', 'Uziping ffmpeg.zip', 'close']);
    expect(localStorage.getItem('ffmpeg')).toBe('7.0');
    expect(localStorage.getItem('hasCheckedUpdate')).toBe('true');
    expect(console.log).toHaveBeenCalledWith('check_file_update: ffmpeg localversion: 0 remoteVersion: 7.0');
    expect(console.log).toHaveBeenCalledWith(`downloading ffmpeg from ${PACKAGE} to ${ARCHIVE}`);
  });

  it.each([
    // stored version, archive in tmp, ffmpeg installed, offered version -> downloaded, unpacked
    ['"7.0"', true, true, '7.0', false, false],
    ['7.0', true, false, '7.0', false, true],
    ['7.0', false, true, '7.0', true, true],
    ['6.1', true, true, '7.0', true, true],
    ['7', true, true, 7, true, true],
  ])('stored %s, archive %s, installed %s, offered %j', async (stored, archive, installed, offered, downloads, unpacks) => {
    const host = vendorHost({ libs: [ffmpegEntry({ version: offered })] });
    localStorage.setItem('ffmpeg', stored);
    if (archive) host.addFile(ARCHIVE, 'zip');
    if (installed) host.addFile('ffmpeg/bin/ffmpeg');
    await runCheck();
    expect(host.callsOf('download_file')).toHaveLength(downloads ? 1 : 0);
    expect(host.callsOf('unzip_file')).toHaveLength(unpacks ? 1 : 0);
    expect(localStorage.getItem('ffmpeg')).toBe(String(offered));
    expect(localStorage.getItem('hasCheckedUpdate')).toBe('true');
    if (!downloads) expect(console.log).toHaveBeenCalledWith('ffmpeg no need to update');
  });

  it('keeps a query of the package address in the archive name and appends the time all the same', async () => {
    const url = `${BASE}/packages/ffmpeg.zip?sig=ab`;
    const host = vendorHost({ libs: [ffmpegEntry({ downloadUrl: url })] });
    await runCheck();
    expect(host.callsOf('download_file')).toEqual([{ url: `${url}?t=${NOW}`, path: `${APP_DATA_DIR}tmp/ffmpeg.zip?sig=ab` }]);
  });

  it('handles every ffmpeg entry in list order', async () => {
    const first = ffmpegEntry({ version: '6.0', downloadUrl: `${BASE}/packages/a.zip` });
    const second = ffmpegEntry({ version: '7.0', downloadUrl: `${BASE}/packages/b.zip` });
    const host = vendorHost({ libs: [first, { name: 'x264' }, second] });
    await runCheck();
    expect(host.callsOf('download_file').map(({ path }) => path)).toEqual([`${APP_DATA_DIR}tmp/a.zip`, `${APP_DATA_DIR}tmp/b.zip`]);
    expect(localStorage.getItem('ffmpeg')).toBe('7.0');
  });

  it('a failed download is shown and leaves the stored version and FFmpeg alone', async () => {
    const host = vendorHost();
    localStorage.setItem('ffmpeg', '6.1');
    host.handle('download_file', () => Promise.reject('下载失败'));
    const steps = await runCheck();
    expect(console.error).toHaveBeenCalledWith('下载失败');
    expect(messages(host)).toEqual(errorMessage('Download Error'));
    expect(unpackCalls(host)).toEqual([]);
    expect(localStorage.getItem('ffmpeg')).toBe('6.1');
    expect(steps.at(-1)).toBe('close');
    expect(localStorage.getItem('hasCheckedUpdate')).toBe('true');
  });

  it.each(['kill_process', 'unzip_file', 'grant_permission'])(
    '%s failing stops there with the dialog left open',
    async (failing) => {
      const host = vendorHost();
      host.handle(failing, () => Promise.reject(`${failing} failed`));
      const steps = await runCheck();
      expect(console.error).toHaveBeenCalledWith(`${failing} failed`);
      expect(steps.at(-1)).toBe('Uziping ffmpeg.zip');
      expect(messages(host)).toEqual([]);
      expect(host.callsOf(failing)).toHaveLength(1);
      expect(localStorage.getItem('ffmpeg')).toBe('7.0');
      expect(localStorage.getItem('hasCheckedUpdate')).toBeNull();
    },
  );
});
