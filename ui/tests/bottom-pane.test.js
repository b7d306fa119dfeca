import { describe, it, expect, beforeEach } from 'vitest';
import BottomPane from '../src/components/BottomPane.vue';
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
    await flushPromises();
    expect(text()).toBe(shown);
    expect(wrapper.find('progress').exists()).toBe(busy);
    expect(wrapper.get('[data-test="status-dot"]').classes()).toContain(busy ? 'bg-warning' : 'bg-success');
  });
});
