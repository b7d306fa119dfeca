import { describe, it, expect, vi } from 'vitest';
import { captureFirstFrame, coverCrop } from '../../src/video/first-frame.js';

describe('coverCrop', () => {
  it.each([
    ['a wide frame loses its sides', [1280, 720], { x: 100, y: 0, width: 1080, height: 720 }],
    ['a tall frame loses top and bottom', [720, 1280], { x: 0, y: 400, width: 720, height: 480 }],
    ['a frame of the box shape stays whole', [240, 160], { x: 0, y: 0, width: 240, height: 160 }],
  ])('%s', (_, [frameWidth, frameHeight], crop) => {
    expect(coverCrop(frameWidth, frameHeight, 120, 80)).toEqual(crop);
  });
});

class FakeVideo extends EventTarget {
  videoWidth = 1280;
  videoHeight = 720;
  src = '';
  steps = [];
  removeAttribute(name) {
    if (name === 'src') this.src = '';
  }
  load() {
    this.steps.push(`load with src "${this.src}"`);
  }
}

function fakeCanvas(video) {
  const context = { drawImage: vi.fn(() => video.steps.push('draw')) };
  return { clientWidth: 120, clientHeight: 80, width: 300, height: 150, context, getContext: () => context };
}

describe('captureFirstFrame', () => {
  it('draws the first frame once it is there, cropped to fill, then releases the element', async () => {
    const video = new FakeVideo();
    const canvas = fakeCanvas(video);
    const captured = captureFirstFrame('asset://clip.mp4', canvas, video);
    expect(video.src).toBe('asset://clip.mp4');
    expect(video.muted).toBe(true);
    video.dispatchEvent(new Event('loadeddata'));
    expect(await captured).toBe(true);
    expect([canvas.width, canvas.height]).toEqual([120, 80]);
    expect(canvas.context.drawImage).toHaveBeenCalledWith(video, 100, 0, 1080, 720, 0, 0, 120, 80);
    expect(video.steps).toEqual(['draw', 'load with src ""']);
  });

  it('releases the element without a frame when the file cannot be played', async () => {
    const video = new FakeVideo();
    const canvas = fakeCanvas(video);
    const captured = captureFirstFrame('asset://broken.mp4', canvas, video);
    video.dispatchEvent(new Event('error'));
    video.dispatchEvent(new Event('loadeddata'));
    expect(await captured).toBe(false);
    expect(video.steps).toEqual(['load with src ""']);
  });

  it('gives up on a file that never loads, so that the next thumbnails get their turn', async () => {
    vi.useFakeTimers();
    try {
      const video = new FakeVideo();
      const captured = captureFirstFrame('asset://stuck.mp4', fakeCanvas(video), video);
      await vi.advanceTimersByTimeAsync(15000);
      expect(await captured).toBe(false);
      expect(video.steps).toEqual(['load with src ""']);
    } finally {
      vi.useRealTimers();
    }
  });

  it('a frame that cannot be drawn still releases the element', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const video = new FakeVideo();
    const canvas = fakeCanvas(video);
    canvas.context.drawImage.mockImplementation(() => {
      throw new Error('InvalidStateError');
    });
    const captured = captureFirstFrame('asset://clip.mp4', canvas, video);
    video.dispatchEvent(new Event('loadeddata'));
    expect(await captured).toBe(false);
    expect(video.steps).toEqual(['load with src ""']);
  });
});
