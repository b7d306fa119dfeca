// A scripted stand-in for everything the action driver reaches outside the page.
import { vi } from 'vitest';
import { PAGE_DEFAULTS } from '../../src/options/option-store.js';

export function paneState(overrides = {}) {
  const pane = { selectVideos: [], processRunning: false };
  for (const [key, group] of Object.entries(PAGE_DEFAULTS)) pane[`${key}Data`] = structuredClone(group);
  return Object.assign(pane, overrides);
}

export function video(name) {
  return { name, path: `/work/SrcVideos/${name}`, id: 1, corrupted: false, errorMessage: '', url: `asset://${name}` };
}

// `ffmpeg(request)` answers each execute_ffmpeg call (default: success); `files` are the paths
// that exist before the first call.
export function fakeHost({ ffmpeg = () => ({ code: 0, stdout: '', stderr: '' }), folders = {}, files = [] } = {}) {
  const host = {
    requests: [],
    events: [],
    messages: [],
    invoke: vi.fn(async (command, args) => {
      if (command === 'execute_ffmpeg') {
        host.requests.push(structuredClone(args.requestData));
        return ffmpeg(args.requestData);
      }
      if (command === 'kill_process') return null;
      throw `unexpected command ${command}`;
    }),
    emit: vi.fn((event, payload) => host.events.push({ event, payload })),
    showMessage: vi.fn(async (text) => host.messages.push(text)),
    readDir: vi.fn(async (path) => {
      if (!(path in folders)) throw `cannot read ${path}`;
      return folders[path].map((name) => ({ name, isDirectory: false, isFile: true, isSymlink: false }));
    }),
    exists: vi.fn(async (path) => files.includes(path)),
    join: vi.fn(async (...parts) => parts.join('/').replace(/\/+/g, '/')),
    appDataDir: vi.fn(async () => '/work/'),
    t: (key, params) => (params ? `${key} ${JSON.stringify(params)}` : key),
    random: () => 0,
    loadVideoEntry: vi.fn(async ({ name, path }) => ({ ...video(name), path })),
    eventsNamed: (name) => host.events.filter(({ event }) => event === name).map(({ payload }) => payload),
  };
  return host;
}
