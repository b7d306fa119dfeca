import { describe, it, expect, beforeEach, vi } from 'vitest';
import { installFakeHost } from './support/fake-host.js';
import { emit, listen } from '../src/shell/event.js';

describe('event bus', () => {
  let host;
  beforeEach(() => {
    host = installFakeHost();
  });

  it('sends the event and its payload through the shell', async () => {
    await emit('SELECTVIDEOS', [{ name: 'a.mp4' }]);
    await emit('START_PROCESS');
    expect(host.callsOf('shell:event_emit')).toEqual([
      { event: 'SELECTVIDEOS', payload: [{ name: 'a.mp4' }] },
      { event: 'START_PROCESS', payload: null },
    ]);
  });

  it('a failing handler affects neither the bus nor the other listeners', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const heard = [];
    listen('NOTIFY', () => {
      throw new Error('boom');
    });
    listen('NOTIFY', async () => {
      throw new Error('async boom');
    });
    listen('NOTIFY', ({ payload }) => heard.push(payload.message));
    await emit('NOTIFY', { message: 'one' });
    await emit('NOTIFY', { message: 'two' });
    await Promise.resolve();
    expect(heard).toEqual(['one', 'two']);
    expect(console.error).toHaveBeenCalledTimes(4);
  });

  it('unlisten stops delivery', async () => {
    const heard = vi.fn();
    const unlisten = listen('PROCESS', heard);
    unlisten();
    await emit('PROCESS', { pending: 'x' });
    expect(heard).not.toHaveBeenCalled();
  });

  it('rejects with a text when the page runs outside the shell', async () => {
    delete window.__rwIpc;
    await expect(emit('PROCESS', {})).rejects.toBe('The page is not running inside Reel Wright');
  });
});
