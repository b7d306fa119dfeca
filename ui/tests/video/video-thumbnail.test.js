import { describe, it, expect, vi, beforeEach } from 'vitest';
import { mount, flushPromises } from '@vue/test-utils';
import SrcVideos from '../../src/components/SrcVideos.vue';
import VideoThumbnail from '../../src/components/VideoThumbnail.vue';
import { captureFirstFrame } from '../../src/video/first-frame.js';
import { APP_DATA_DIR, installFakeHost } from '../support/fake-host.js';
import { mountPage } from '../support/mount-page.js';

vi.mock('../../src/video/first-frame.js', async (importOriginal) => ({
  ...(await importOriginal()),
  captureFirstFrame: vi.fn(),
}));

// Stands in for the web view's visibility reports; show(url, visible) reports one thumbnail.
class FakeIntersectionObserver {
  static observers = [];
  constructor(callback) {
    this.callback = callback;
    this.targets = [];
    FakeIntersectionObserver.observers.push(this);
  }
  observe(target) {
    this.targets.push(target);
  }
  disconnect() {
    this.targets = [];
  }
  static show(wrapper, visible) {
    const canvas = wrapper.get('canvas').element;
    for (const observer of FakeIntersectionObserver.observers) {
      if (observer.targets.includes(canvas)) observer.callback([{ target: canvas, isIntersecting: visible }]);
    }
  }
}

const mountThumbnail = (url) => mount(VideoThumbnail, { props: { url }, attachTo: document.body });
const capturedUrls = () => captureFirstFrame.mock.calls.map(([url]) => url);

describe('VideoThumbnail', () => {
  let finishCapture;
  beforeEach(() => {
    FakeIntersectionObserver.observers = [];
    vi.stubGlobal('IntersectionObserver', FakeIntersectionObserver);
    captureFirstFrame.mockReset();
    captureFirstFrame.mockImplementation(
      () =>
        new Promise((resolve) => {
          finishCapture = () => resolve(true);
        }),
    );
  });

  it('captures its first frame once, when it first comes into view', async () => {
    const wrapper = mountThumbnail('asset://a.mp4');
    await flushPromises();
    expect(captureFirstFrame).not.toHaveBeenCalled();
    FakeIntersectionObserver.show(wrapper, true);
    await flushPromises();
    expect(captureFirstFrame).toHaveBeenCalledWith('asset://a.mp4', wrapper.get('canvas').element);
    finishCapture();
    await flushPromises();
    FakeIntersectionObserver.show(wrapper, false);
    FakeIntersectionObserver.show(wrapper, true);
    await flushPromises();
    expect(capturedUrls()).toEqual(['asset://a.mp4']);
    wrapper.unmount();
  });

  it('one capture at a time; a thumbnail that leaves the view or the page before its turn waits', async () => {
    const [a, b, c] = ['a', 'b', 'c'].map((name) => mountThumbnail(`asset://${name}.mp4`));
    [a, b, c].forEach((wrapper) => FakeIntersectionObserver.show(wrapper, true));
    await flushPromises();
    expect(capturedUrls()).toEqual(['asset://a.mp4']);
    FakeIntersectionObserver.show(b, false);
    c.unmount();
    finishCapture();
    await flushPromises();
    expect(capturedUrls()).toEqual(['asset://a.mp4']);
    FakeIntersectionObserver.show(b, true);
    await flushPromises();
    expect(capturedUrls()).toEqual(['asset://a.mp4', 'asset://b.mp4']);
    finishCapture();
    a.unmount();
    b.unmount();
  });
});

describe('thumbnails of the source list', () => {
  beforeEach(() => {
    FakeIntersectionObserver.observers = [];
    vi.stubGlobal('IntersectionObserver', FakeIntersectionObserver);
    captureFirstFrame.mockReset();
    captureFirstFrame.mockResolvedValue(true);
  });

  it('are captured only once the whole folder is listed, so that the probes run undisturbed', async () => {
    const host = installFakeHost();
    const folder = `${APP_DATA_DIR}SrcVideos`;
    host.addFolder(folder);
    host.addFile(`${folder}/a.mp4`, 'v');
    host.addFile(`${folder}/b.mp4`, 'v');
    let answerLastProbe;
    host.handle('probe_video', ({ fileName }) =>
      fileName === 'a.mp4'
        ? { corrupted: false }
        : new Promise((resolve) => {
            answerLastProbe = () => resolve({ corrupted: false });
          }),
    );
    const { wrapper } = mountPage(SrcVideos, { attachTo: document.body });
    await flushPromises();
    const [first] = wrapper.findAllComponents(VideoThumbnail);
    FakeIntersectionObserver.show(first, true);
    await flushPromises();
    expect(captureFirstFrame).not.toHaveBeenCalled();
    answerLastProbe();
    await flushPromises();
    expect(capturedUrls()).toEqual([`rw-asset://localhost${folder}/a.mp4`]);
    wrapper.unmount();
  });
});
