import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest';
import BottomPane from '../src/components/BottomPane.vue';
import { BEAT_MS } from '../src/busy-beat.js';
import { installFakeHost } from './support/fake-host.js';
import { mountPage, flushPromises } from './support/mount-page.js';
import { emit } from '../src/shell/event.js';

describe('BottomPane', () => {
  let wrapper;
  beforeEach(() => {
    installFakeHost();
    ({ wrapper } = mountPage(BottomPane));
  });

  const text = () => wrapper.get('[data-test="status-text"]').text();
  // The bar shows each event a frame after it came.
  const afterAFrame = async () => {
    if (vi.isFakeTimers()) vi.advanceTimersToNextFrame();
    else await new Promise((resolve) => requestAnimationFrame(resolve));
    await flushPromises();
  };

  it.each([
    ['idle shows Ready', [], 'Ready', false],
    ['a busy text shows with the progress bar', [{ pending: 'Processing video (1/2)' }], 'Processing video (1/2)', true],
    ['completed returns to Ready', [{ pending: 'Busy' }, { completed: true }], 'Ready', false],
    ['completed with a new text keeps that text', [{ pending: 'Busy' }, { completed: true, pending: 'Next' }], 'Next', true],
    ['completed alone while idle keeps Ready', [{ completed: true }], 'Ready', false],
    ['an empty text does not clear a busy text', [{ pending: 'Busy' }, { pending: '' }], 'Busy', true],
    ['progress alone changes nothing', [{ pending: 'Busy' }, { progress: 50 }], 'Busy', true],
  ])('%s', async (_, payloads, shown, busy) => {
    for (const payload of payloads) await emit('PROCESS', payload);
    await afterAFrame();
    expect(text()).toBe(shown);
    expect(wrapper.find('progress').exists()).toBe(busy);
    expect(wrapper.get('[data-test="status-dot"]').classes()).toContain(busy ? 'bg-warning' : 'bg-success');
  });

  describe('the busy beat', () => {
    beforeEach(() => vi.useFakeTimers());
    afterEach(() => vi.useRealTimers());

    const dot = () => wrapper.get('[data-test="status-dot"]');
    // What the dot and the bar show after each of `beats` beats.
    const look = async (beats) => {
      const seen = [];
      for (let beat = 0; beat < beats; beat++) {
        const opacity = dot().classes().filter((name) => name.startsWith('opacity')).join();
        seen.push([opacity, wrapper.get('progress').element.style.backgroundPositionX]);
        await vi.advanceTimersByTimeAsync(BEAT_MS);
      }
      return seen;
    };

    it('while busy the dot pulses and the bar steps, on no endless CSS animation', async () => {
      await emit('PROCESS', { pending: 'Busy' });
      await afterAFrame();
      const seen = await look(8);
      expect(new Set(seen.map(([opacity]) => opacity)).size).toBeGreaterThan(1);
      expect(new Set(seen.map(([, position]) => position)).size).toBeGreaterThan(1);
      expect(seen.slice(4)).toEqual(seen.slice(0, 4));
      expect(wrapper.html()).not.toMatch(/animate-/);
    });

    it('idle again, nothing changes any more and the next batch starts from the first step', async () => {
      await emit('PROCESS', { pending: 'Busy' });
      await afterAFrame();
      const first = await look(3);
      await emit('PROCESS', { completed: true });
      await afterAFrame();
      expect(vi.getTimerCount()).toBe(0);
      expect(dot().classes()).toEqual(['w-2', 'h-2', 'rounded-full', 'bg-success']);
      await emit('PROCESS', { pending: 'Again' });
      await afterAFrame();
      expect(await look(3)).toEqual(first);
    });

    it('a page that goes away leaves no beat behind', async () => {
      await emit('PROCESS', { pending: 'Busy' });
      await afterAFrame();
      wrapper.unmount();
      expect(vi.getTimerCount()).toBe(0);
    });

    it('a page that goes away before it showed an event leaves nothing behind', async () => {
      await emit('PROCESS', { pending: 'Busy' });
      await flushPromises();
      wrapper.unmount();
      expect(vi.getTimerCount()).toBe(0);
    });
  });
});
