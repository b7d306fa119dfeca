import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest';
import SrcVideos from '../src/components/SrcVideos.vue';
import { APP_DATA_DIR, installFakeHost } from './support/fake-host.js';
import { mountPage, flushPromises } from './support/mount-page.js';

const FOLDER = `${APP_DATA_DIR}SrcVideos`;

// A file whose content is "corrupt" is one ffprobe cannot read.
function probeByContent(host) {
  return ({ filePath, fileName }) => {
    if (host.files.get(filePath) === 'corrupt') {
      return { name: fileName, path: filePath, corrupted: true, error_message: 'Invalid data' };
    }
    return {
      name: fileName,
      path: filePath,
      corrupted: false,
      format: { duration: '75.5', size: '1048576' },
      fps: 25,
      streams: [{ codec_type: 'video' }],
    };
  };
}

async function mountWith(host, files, options = {}) {
  host.addFolder(FOLDER);
  for (const [name, content] of Object.entries(files)) host.addFile(`${FOLDER}/${name}`, content);
  const { wrapper, i18n } = mountPage(SrcVideos, options);
  await flushPromises();
  return { wrapper, vm: wrapper.vm, i18n };
}

const names = (vm) => vm.srcVideos.map((entry) => entry.name);
const lastSelection = (host) => host.eventsOf('SELECTVIDEOS').at(-1).map((entry) => entry.name);

describe('SrcVideos list', () => {
  let host;
  beforeEach(() => {
    host = installFakeHost();
    host.handle('probe_video', probeByContent(host));
  });

  it('lists every folder entry in listing order with duration, size and corruption', async () => {
    const { wrapper, vm } = await mountWith(host, { 'b.mp4': 'v', 'a.mkv': 'v', 'bad.mp4': 'corrupt' });
    expect(names(vm)).toEqual(['b.mp4', 'a.mkv', 'bad.mp4']);
    const cards = wrapper.findAll('[data-test="video-entry"]');
    expect(cards[0].get('[data-test="duration"]').text()).toBe('00:01:15');
    expect(cards[0].get('[data-test="size"]').text()).toBe('1.00MB');
    expect(cards[2].get('[data-test="corrupted"]').text()).toBe('File Corrupted');
    expect(cards[2].get('[data-test="select"]').attributes('disabled')).toBeDefined();
    expect(vm.srcVideos[0]).toMatchObject({
      path: `${FOLDER}/b.mp4`,
      url: `rw-asset://localhost${FOLDER}/b.mp4`,
      corrupted: false,
      errorMessage: '',
      fps: 25,
    });
    expect(vm.srcVideos[2]).toMatchObject({ corrupted: true, errorMessage: 'Invalid data' });
  });

  it('shows a readable entry as a still thumbnail; no card holds a media element', async () => {
    const { wrapper } = await mountWith(host, { 'a.mp4': 'v', 'bad.mp4': 'corrupt' });
    const cards = wrapper.findAll('[data-test="video-entry"]');
    expect(cards[0].find('[data-test="thumbnail"]').exists()).toBe(true);
    expect(cards[1].find('[data-test="thumbnail"]').exists()).toBe(false);
    expect(wrapper.findAll('video')).toHaveLength(0);
  });

  it('cleans names without ever replacing another file of the folder', async () => {
    const { vm } = await mountWith(host, { 'a b.mp4': 'first', 'a_b.mp4': 'second', 'c 😀.mp4': 'third' });
    expect(names(vm)).toEqual(['a_b_2.mp4', 'a_b.mp4', 'c_.mp4']);
    expect(host.listing(FOLDER).sort()).toEqual(['a_b.mp4', 'a_b_2.mp4', 'c_.mp4']);
    expect(host.files.get(`${FOLDER}/a_b.mp4`)).toBe('second');
    expect(host.files.get(`${FOLDER}/a_b_2.mp4`)).toBe('first');
    expect(vm.srcVideos[0].path).toBe(`${FOLDER}/a_b_2.mp4`);
  });

  it('a clean-up that fails ends the listing at that entry', async () => {
    host.addFolder(FOLDER);
    host.addFile(`${FOLDER}/ok.mp4`, 'v');
    host.addFolder(`${FOLDER}/sub folder`);
    host.addFile(`${FOLDER}/z.mp4`, 'v');
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { wrapper } = mountPage(SrcVideos);
    await flushPromises();
    expect(names(wrapper.vm)).toEqual(['ok.mp4']);
    expect(host.eventsOf('NOTIFY')).toEqual([]);
  });

  it('refused probes give corrupted entries', async () => {
    host.handle('probe_video', () => Promise.reject('ffprobe not found'));
    const { vm } = await mountWith(host, { 'a.mp4': 'v' });
    expect(vm.srcVideos[0]).toMatchObject({ corrupted: true, errorMessage: 'Error probing video' });
    expect(vm.srcVideos[0].format).toBeUndefined();
  });

  it('a zero frame rate and absent fields are not copied', async () => {
    host.handle('probe_video', ({ filePath, fileName }) => ({ name: fileName, path: filePath, corrupted: false, fps: 0 }));
    const { vm } = await mountWith(host, { 'a.mp4': 'v' });
    expect(Object.keys(vm.srcVideos[0])).toEqual(['name', 'path', 'id', 'corrupted', 'errorMessage', 'url']);
  });

  it('shows each entry as soon as its probe answers, and reloads never overlap', async () => {
    const pending = [];
    host.handle('probe_video', (args) => new Promise((resolve) => pending.push(() => resolve(probeByContent(host)(args)))));
    const { vm } = await mountWith(host, { 'a.mp4': 'v', 'b.mp4': 'v' });
    expect(pending).toHaveLength(1);
    pending.shift()();
    await flushPromises();
    expect(names(vm)).toEqual(['a.mp4']);

    const second = vm.loadSrcVideos();
    await flushPromises();
    expect(host.callsOf('shell:fs_read_dir')).toHaveLength(1);
    pending.shift()();
    await flushPromises();
    expect(host.callsOf('shell:fs_read_dir')).toHaveLength(2);
    while (pending.length) {
      pending.shift()();
      await flushPromises();
    }
    await second;
    expect(names(vm)).toEqual(['a.mp4', 'b.mp4']);
  });
});

describe('SrcVideos selection', () => {
  let host;
  let vm;
  beforeEach(async () => {
    host = installFakeHost();
    host.handle('probe_video', probeByContent(host));
    ({ vm } = await mountWith(host, { '0.mp4': 'v', '1.mp4': 'v', '2.mp4': 'corrupt', '3.mp4': 'v', '4.mp4': 'v' }));
  });

  it('the reload announced an empty selection', () => {
    expect(host.eventsOf('SELECTVIDEOS')).toEqual([[]]);
  });

  it('announces in list order, whatever the order of selection', async () => {
    vm.toggleSelectVideo(3);
    vm.toggleSelectVideo(1);
    await flushPromises();
    expect(vm.selectVideoIndex).toEqual([3, 1]);
    expect(lastSelection(host)).toEqual(['1.mp4', '3.mp4']);
    vm.toggleSelectVideo(3);
    await flushPromises();
    expect(lastSelection(host)).toEqual(['1.mp4']);
  });

  it('select all skips corrupted entries and off clears everything', async () => {
    vm.toggleSelectAll();
    await flushPromises();
    expect(lastSelection(host)).toEqual(['0.mp4', '1.mp4', '3.mp4', '4.mp4']);
    vm.toggleSelectVideo(0);
    vm.toggleSelectAll();
    await flushPromises();
    expect(vm.selectVideoIndex).toEqual([]);
    expect(lastSelection(host)).toEqual([]);
  });

  it.each([
    ['select', 'toggleSelectVideo', 'Cannot select corrupted video'],
    ['preview', 'previewVideo', 'Cannot preview corrupted video'],
  ])('a corrupted entry cannot be used for %s', async (_, method, message) => {
    const before = host.emitted.length;
    vm[method](2);
    await flushPromises();
    expect(host.emitted.slice(before)).toEqual([{ event: 'NOTIFY', payload: { type: 'error', message, timeout: 2000 } }]);
    expect(vm.selectVideoIndex).toEqual([]);
  });

  it('positions outside the list do nothing', async () => {
    const before = host.emitted.length;
    vm.toggleSelectVideo(9);
    vm.previewVideo(-1);
    await vm.confirmDeleteVideo(5);
    expect(host.emitted.length).toBe(before);
  });

  it('previewing an unselected entry selects it first, then plays it', async () => {
    const before = host.emitted.length;
    vm.previewVideo(4);
    await flushPromises();
    const events = host.emitted.slice(before);
    expect(events.map((e) => e.event)).toEqual(['SELECTVIDEOS', 'PREVIEW_VIDEO', 'NOTIFY']);
    expect(events[1].payload.name).toBe('4.mp4');
    expect(events[2].payload).toEqual({ type: 'info', message: 'Previewing: 4.mp4', timeout: 2000 });
    vm.previewVideo(4);
    await flushPromises();
    expect(host.eventsOf('SELECTVIDEOS')).toHaveLength(2);
  });

  it('deleting after yes removes the file and keeps the same videos selected', async () => {
    [1, 3, 4].forEach((i) => vm.toggleSelectVideo(i));
    host.handle('shell:dialog_ask', () => true);
    await vm.confirmDeleteVideo(2);
    await flushPromises();
    expect(host.callsOf('shell:dialog_ask')).toEqual([
      { message: 'Are you sure you want to delete the selected videos?', title: 'Confirm', kind: 'warning' },
    ]);
    expect(host.files.has(`${FOLDER}/2.mp4`)).toBe(false);
    expect(names(vm)).toEqual(['0.mp4', '1.mp4', '3.mp4', '4.mp4']);
    expect(vm.selectVideoIndex).toEqual([1, 2, 3]);
    expect(lastSelection(host)).toEqual(['1.mp4', '3.mp4', '4.mp4']);
  });

  it.each([
    ['the answer is no', () => false],
    ['the file cannot be removed', () => true, true],
  ])('nothing changes when %s', async (_, answer, removalFails) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    host.handle('shell:dialog_ask', answer);
    if (removalFails) host.handle('shell:fs_remove', () => Promise.reject('Permission denied'));
    vm.toggleSelectVideo(1);
    await flushPromises();
    const before = host.emitted.length;
    await vm.confirmDeleteVideo(0);
    await flushPromises();
    expect(names(vm)).toHaveLength(5);
    expect(vm.selectVideoIndex).toEqual([1]);
    expect(host.emitted.length).toBe(before);
  });
});

describe('SrcVideos import', () => {
  let host;
  let vm;
  beforeEach(async () => {
    host = installFakeHost();
    host.handle('probe_video', probeByContent(host));
    for (const n of [1, 2, 3, 4]) host.addFile(`/home/u/clip ${n}.mp4`, 'v');
    ({ vm } = await mountWith(host, {}));
  });

  it('copies with progress, reloads, and reports the count', async () => {
    vm.toggleSelectAll();
    const paths = [1, 2, 3, 4].map((n) => `/home/u/clip ${n}.mp4`);
    const before = host.emitted.length;
    await vm.processSelectedVideos(paths);
    const events = host.emitted.slice(before).filter((e) => e.event !== 'SELECTVIDEOS');
    expect(events).toEqual([
      { event: 'PROCESS', payload: { pending: 'Processing videos...' } },
      { event: 'PROCESS', payload: { pending: 'Processing video (1/4)', progress: 13 } },
      { event: 'PROCESS', payload: { pending: 'Processing video (2/4)', progress: 38 } },
      { event: 'PROCESS', payload: { pending: 'Processing video (3/4)', progress: 63 } },
      { event: 'PROCESS', payload: { pending: 'Processing video (4/4)', progress: 88 } },
      { event: 'NOTIFY', payload: { type: 'success', message: 'Successfully imported 4 videos' } },
      { event: 'PROCESS', payload: { completed: true } },
    ]);
    expect(names(vm)).toEqual(['clip_1.mp4', 'clip_2.mp4', 'clip_3.mp4', 'clip_4.mp4']);
    expect(host.files.has('/home/u/clip 1.mp4')).toBe(true);
    expect(lastSelection(host)).toEqual([]);
  });

  it('a file of the same name is replaced', async () => {
    host.addFile(`${FOLDER}/same.mp4`, 'old');
    host.addFile('/home/u/same.mp4', 'new');
    await vm.processSelectedVideos(['/home/u/same.mp4']);
    expect(host.files.get(`${FOLDER}/same.mp4`)).toBe('new');
  });

  it('a failed copy reports the error, keeps earlier copies and does not reload', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const listings = host.callsOf('shell:fs_read_dir').length;
    const before = host.emitted.length;
    await vm.processSelectedVideos(['/home/u/clip 1.mp4', '/home/u/missing.mp4', '/home/u/clip 3.mp4']);
    expect(host.emitted.slice(before).slice(-2)).toEqual([
      { event: 'NOTIFY', payload: { type: 'error', message: 'Error importing videos' } },
      { event: 'PROCESS', payload: { completed: true } },
    ]);
    expect(host.files.has(`${FOLDER}/clip 1.mp4`)).toBe(true);
    expect(host.files.has(`${FOLDER}/clip 3.mp4`)).toBe(false);
    expect(host.callsOf('shell:fs_read_dir')).toHaveLength(listings);
  });

  it('an empty list of paths does nothing', async () => {
    const before = host.emitted.length;
    await vm.processSelectedVideos([]);
    expect(host.emitted.length).toBe(before);
  });

  it.each([
    ['several files', ['/a/x.mp4', '/a/y.mov'], ['/a/x.mp4', '/a/y.mov']],
    ['one file as a bare path', '/a/x.mp4', ['/a/x.mp4']],
    ['a cancelled dialog', null, null],
  ])('the dialog answering %s', async (_, answer, imported) => {
    host.handle('shell:dialog_open', () => answer);
    const process = vi.spyOn(vm, 'processSelectedVideos').mockResolvedValue();
    await vm.addVideo();
    expect(host.callsOf('shell:dialog_open')[0]).toMatchObject({
      multiple: true,
      directory: false,
      filters: [{ name: 'Video Files', extensions: ['mp4', 'mkv', 'webm', 'avi', 'mov', 'flv'] }],
    });
    if (imported) expect(process).toHaveBeenCalledWith(imported);
    else expect(process).not.toHaveBeenCalled();
  });
});

describe('SrcVideos drag and drop', () => {
  let host;
  let wrapper;
  let process;
  beforeEach(async () => {
    host = installFakeHost();
    host.handle('probe_video', probeByContent(host));
    ({ wrapper } = await mountWith(host, {}, { attachTo: document.body }));
    process = vi.spyOn(wrapper.vm, 'processSelectedVideos').mockResolvedValue();
  });
  afterEach(() => wrapper.unmount());

  const area = () => wrapper.get('[data-test="drop-area"]');
  const shellDrop = (paths) => host.deliver('shell://file-drop', { paths });

  it('a drop on the list imports only the video files', async () => {
    await area().trigger('dragover');
    shellDrop(['/d/notes.txt', '/d/A.MP4', '/d/b.webm', '/d/noext']);
    await flushPromises();
    expect(process).toHaveBeenCalledWith(['/d/A.MP4', '/d/b.webm']);
    expect(wrapper.vm.dragOver).toBe(false);
  });

  it('a text file alone changes nothing', async () => {
    await area().trigger('dragover');
    shellDrop(['/d/notes.txt']);
    expect(process).not.toHaveBeenCalled();
  });

  it.each([
    ['without a drag over the list', () => {}],
    ['after the drag moved on to another pane', async () => {
      await area().trigger('dragover');
      document.body.dispatchEvent(new Event('dragover'));
    }],
  ])('a drop elsewhere imports nothing: %s', async (_, drag) => {
    await drag();
    shellDrop(['/d/a.mp4']);
    await flushPromises();
    expect(process).not.toHaveBeenCalled();
  });

  it.each([
    ['file', 'video/mp4', 'copy'],
    ['file', 'video/quicktime', 'copy'],
    ['file', 'text/plain', 'none'],
    ['string', 'text/uri-list', 'copy'],
    ['string', 'text/plain', 'none'],
  ])('dragging a %s item of type %s shows the drop effect %s and the overlay', async (kind, type, effect) => {
    const dataTransfer = { items: [{ kind, type }], dropEffect: '' };
    await area().trigger('dragover', { dataTransfer });
    expect(dataTransfer.dropEffect).toBe(effect);
    expect(wrapper.find('[data-test="drop-overlay"]').text()).toContain('dropToAddVideos');
    await area().trigger('dragleave', { relatedTarget: null });
    expect(wrapper.find('[data-test="drop-overlay"]').exists()).toBe(false);
  });
});
