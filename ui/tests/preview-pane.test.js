import { beforeEach, describe, expect, it, vi } from 'vitest';
import PreviewPane from '../src/components/PreviewPane.vue';
import { emit } from '../src/shell/event.js';
import { installFakeHost } from './support/fake-host.js';
import { flushPromises, mountPage } from './support/mount-page.js';

let host;
let wrapper;
beforeEach(async () => {
  host = installFakeHost();
  ({ wrapper } = mountPage(PreviewPane));
  await flushPromises();
});

function entry(name, extra = {}) {
  return { name, path: `/w/${name}`, url: `rw-asset://localhost/w/${name}`, format: { duration: '3725' }, ...extra };
}

async function send(event, payload) {
  await emit(event, payload);
  await flushPromises();
}

const text = (test) => wrapper.get(`[data-test="${test}"]`).text();
const player = () => wrapper.get('[data-test="player"]').element;

describe('PreviewPane counters and buttons', () => {
  it.each([
    ['before any announcement, 10 per source', [], '20'],
    ['the announced count', [{ outputCount: 3 }], '6'],
    ['an empty count', [{ outputCount: '' }], '0'],
  ])('counts outputs: %s', async (_, announcements, expected) => {
    await send('SELECTVIDEOS', [entry('a.mp4'), entry('b.mp4')]);
    for (const payload of announcements) await send('OPTIONS_UPDATE', payload);
    expect(text('input-count')).toBe('2');
    expect(text('output-count')).toBe(expected);
  });

  it('offers start only with a selection and stop while busy', async () => {
    expect(wrapper.get('[data-test="start"]').element.disabled).toBe(true);
    expect(wrapper.get('[data-test="try-effect"]').element.disabled).toBe(true);
    await send('SELECTVIDEOS', [entry('a.mp4')]);
    expect(wrapper.get('[data-test="start"]').element.disabled).toBe(false);

    await wrapper.get('[data-test="start"]').trigger('click');
    await send('PROCESS', { pending: 'Generating video: /o/a_1.mp4' });
    expect(wrapper.find('[data-test="start"]').exists()).toBe(false);
    await wrapper.get('[data-test="stop"]').trigger('click');
    await send('PROCESS', { completed: true });
    expect(wrapper.find('[data-test="start"]').exists()).toBe(true);
    expect(host.emitted.map(({ event }) => event).filter((e) => e.endsWith('_PROCESS'))).toEqual(['START_PROCESS', 'STOP_PROCESS']);
  });

  it('shows the name, the length badge and the clock', async () => {
    await send('SELECTVIDEOS', [entry('long.mp4')]);
    expect(text('video-name')).toBe('long.mp4');
    expect(text('duration-badge')).toBe('01:02:05');
    Object.defineProperty(player(), 'duration', { value: 3725, configurable: true });
    player().dispatchEvent(new Event('loadedmetadata'));
    await flushPromises();
    expect(text('time')).toBe('00:00 / 02:05');
  });

  it('seeks to the clicked fraction of the whole track', async () => {
    await send('SELECTVIDEOS', [entry('a.mp4')]);
    Object.defineProperty(player(), 'duration', { value: 20, configurable: true });
    const track = wrapper.get('[data-test="track"]');
    vi.spyOn(track.element, 'getBoundingClientRect').mockReturnValue({ left: 100, width: 400, top: 0, height: 6 });
    await track.trigger('click', { clientX: 400 });
    expect(player().currentTime).toBe(15);
  });

  it('gives the next video the volume and mute state of the last one', async () => {
    await send('SELECTVIDEOS', [entry('a.mp4')]);
    await wrapper.get('[data-test="volume"]').setValue('0.3');
    await wrapper.get('[data-test="mute"]').trigger('click');
    await send('SELECTVIDEOS', [entry('b.mp4')]);
    player().dispatchEvent(new Event('loadedmetadata'));
    expect(player().volume).toBeCloseTo(0.3);
    expect(player().muted).toBe(true);
  });
});

describe('Try Effect', () => {
  const previews = () => host.eventsOf('GENERATE_PREVIEW');

  it('sends the first selected source once, and nothing while busy', async () => {
    await send('SELECTVIDEOS', [entry('a.mp4'), entry('b.mp4')]);
    await wrapper.get('[data-test="try-effect"]').trigger('click');
    wrapper.vm.tryEffect();
    await flushPromises();
    expect(previews()).toEqual([{ video: entry('a.mp4') }]);
  });

  it('plays a finished preview from a fresh URL and keeps working on the source', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(Date, 'now').mockReturnValue(1234);
    await send('SELECTVIDEOS', [entry('a.mp4')]);
    wrapper.vm.tryEffect();
    await send('PREVIEW_VIDEO', entry('preview_a.mp4', { previewPath: '/w/preview_a.mp4', format: {} }));
    expect(wrapper.vm.currentVideo.url).toBe('rw-asset://localhost/w/preview_a.mp4?_t=1234');
    expect(wrapper.find('[data-test="duration-badge"]').exists()).toBe(false);
    expect(wrapper.vm.processRunning).toBe(false);

    wrapper.vm.tryEffect();
    await flushPromises();
    expect(previews().at(-1)).toEqual({ video: entry('a.mp4') });
  });

  it('works on the preview itself once the selection was emptied', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await send('SELECTVIDEOS', [entry('a.mp4')]);
    await send('SELECTVIDEOS', []);
    expect(wrapper.find('[data-test="no-video"]').text()).toContain('No video selected');
    await send('PREVIEW_VIDEO', entry('preview_a.mp4'));
    wrapper.vm.tryEffect();
    await flushPromises();
    expect(previews().at(-1).video.name).toBe('preview_a.mp4');
  });

  it('ends its busy state when the preview failed', async () => {
    await send('SELECTVIDEOS', [entry('a.mp4')]);
    wrapper.vm.tryEffect();
    expect(wrapper.vm.processRunning).toBe(true);
    await send('PREVIEW_FAILED');
    expect(wrapper.vm.processRunning).toBe(false);
  });
});
