import { describe, it, expect, beforeEach, afterEach } from 'vitest';
import { installFakeHost } from './support/fake-host.js';
import { flushPromises } from '@vue/test-utils';
import { ask, message, onDialogStanding, open } from '../src/shell/dialog.js';

describe('dialogs answered by a test', () => {
  let host;
  beforeEach(() => {
    host = installFakeHost();
    host.handle('shell:dialog_ask', () => false);
    window.__rwDialogAnswers = { open: [['/a.mp4']], ask: [true], message: [null] };
  });
  afterEach(() => {
    delete window.__rwDialogAnswers;
    delete window.__rwDialogLog;
  });

  it('under automation queued answers are taken and logged, then the real dialog opens', async () => {
    host.automation = true;
    expect(await open({ multiple: true })).toEqual(['/a.mp4']);
    expect(await ask('Sure?', { title: 'Confirm' })).toBe(true);
    expect(await message('Done')).toBe(null);
    expect(await ask('Again?')).toBe(false);
    expect(window.__rwDialogLog.map((d) => [d.dialog, d.message ?? null])).toEqual([
      ['open', null],
      ['ask', 'Sure?'],
      ['message', 'Done'],
    ]);
    expect(host.callsOf('shell:dialog_ask')).toHaveLength(1);
  });

  it('without automation the queue is ignored', async () => {
    expect(await ask('Sure?')).toBe(false);
    expect(window.__rwDialogAnswers.ask).toEqual([true]);
  });
});

describe('a dialog standing in front of the window', () => {
  it('is told at once, then when the first opens and when the last of those open is done', async () => {
    const host = installFakeHost();
    const answers = [];
    host.handle('shell:dialog_message', () => new Promise((resolve) => answers.push(resolve)));
    host.handle('shell:dialog_ask', () => Promise.reject('no display'));
    const told = [];
    const stop = onDialogStanding((standing) => told.push(standing));

    const first = message('One');
    const second = message('Two');
    await flushPromises();
    answers[0](null);
    await first;
    expect(told).toEqual([false, true]);
    answers[1](null);
    await second;
    expect(told).toEqual([false, true, false]);

    await expect(ask('Sure?')).rejects.toBe('no display');
    expect(told).toEqual([false, true, false, true, false]);

    stop();
    const unheard = message('Unheard');
    await flushPromises();
    answers[2](null);
    await unheard;
    expect(told).toHaveLength(5);
  });
});
