// A stand-in for the object the shell injects (window.__rwIpc): an in-memory work
// directory, a bus that delivers JSON copies to every listener, and scripted answers
// for every other command. Tests script answers with `host.handle(cmd, fn)`.
export const APP_DATA_DIR = '/data/reelwright/';

function parentOf(path) {
  return path.slice(0, path.lastIndexOf('/'));
}

function absolute(path) {
  return path.startsWith('/') ? path : APP_DATA_DIR + path;
}

export function createFakeHost() {
  const files = new Map(); // full path -> content (a folder's content is null)
  const listeners = new Map();
  const handlers = new Map();
  const calls = [];
  const emitted = [];

  function deliver(event, payload) {
    for (const handler of [...(listeners.get(event) ?? [])]) {
      handler({ event, payload: payload === undefined ? null : JSON.parse(JSON.stringify(payload)) });
    }
  }

  function requireFile(path) {
    if (!files.has(path)) throw `No such file or directory: ${path}`;
  }

  const services = {
    'shell:event_emit': ({ event, payload }) => {
      emitted.push({ event, payload: JSON.parse(JSON.stringify(payload)) });
      deliver(event, payload);
      return null;
    },
    'shell:fs_read_dir': ({ path }) => {
      const dir = absolute(path).replace(/\/$/, '');
      if (files.get(dir) !== null) throw `Failed to read directory: ${dir}`;
      return [...files.keys()]
        .filter((p) => parentOf(p) === dir)
        .map((p) => {
          const isDirectory = files.get(p) === null;
          return { name: p.slice(dir.length + 1), isDirectory, isFile: !isDirectory, isSymlink: false };
        });
    },
    'shell:fs_copy_file': ({ from, to }) => {
      const source = absolute(from);
      requireFile(source);
      if (files.get(source) === null) throw `Failed to copy: ${source} is a directory`;
      if (files.get(parentOf(absolute(to))) !== null) throw `Failed to copy to ${to}`;
      files.set(absolute(to), files.get(source));
      return null;
    },
    'shell:fs_remove': ({ path }) => {
      requireFile(absolute(path));
      files.delete(absolute(path));
      return null;
    },
    'shell:fs_exists': ({ path }) => files.has(absolute(path).replace(/\/$/, '')),
    'shell:path_app_data_dir': () => APP_DATA_DIR,
    'shell:path_join': ({ parts }) => parts.join('/').replace(/\/+/g, '/'),
    'shell:path_basename': ({ path }) => path.replace(/\/+$/, '').split('/').pop(),
    'shell:window_list': () => ['main'],
    'shell:window_close': () => null,
    'shell:window_intercept_close': () => null,
  };

  const host = {
    automation: false,
    calls,
    emitted,
    files,
    invoke(cmd, args = {}) {
      calls.push({ cmd, args });
      const handler = handlers.get(cmd) ?? services[cmd];
      if (!handler) return Promise.reject(`No fake answer for ${cmd}`);
      return Promise.resolve()
        .then(() => handler(args))
        .then((value) => (value === undefined ? null : value));
    },
    on(event, handler) {
      if (!listeners.has(event)) listeners.set(event, new Set());
      listeners.get(event).add(handler);
      return () => listeners.get(event).delete(handler);
    },
    convertFileSrc: (path) => `rw-asset://localhost${encodeURI(path)}`,

    // Test controls.
    handle(cmd, fn) {
      handlers.set(cmd, fn);
    },
    // Delivers an event as the shell would (close request, file drop, host events).
    deliver,
    addFolder(path) {
      files.set(absolute(path).replace(/\/$/, ''), null);
    },
    addFile(path, content = '') {
      files.set(absolute(path), content);
    },
    listing(folder) {
      return services['shell:fs_read_dir']({ path: folder }).map((entry) => entry.name);
    },
    callsOf(cmd) {
      return calls.filter((call) => call.cmd === cmd).map((call) => call.args);
    },
    eventsOf(event) {
      return emitted.filter((e) => e.event === event).map((e) => e.payload);
    },
  };
  host.addFolder(APP_DATA_DIR);
  return host;
}

export function installFakeHost() {
  const host = createFakeHost();
  window.__rwIpc = host;
  return host;
}
