import { describe, it, expect, vi } from 'vitest';
import { createTaskQueue } from '../../src/video/task-queue.js';
import { flushPromises } from '@vue/test-utils';

// A task that records its start and ends when the test says so.
function controlledTask(name, log) {
  let finish;
  const task = vi.fn(() => {
    log.push(name);
    return new Promise((resolve, reject) => {
      finish = { resolve, reject };
    });
  });
  return { task, end: () => finish.resolve(), fail: () => finish.reject(new Error(name)) };
}

describe('createTaskQueue', () => {
  it('runs one task at a time, in the order added', async () => {
    const log = [];
    const queue = createTaskQueue();
    const [a, b, c] = ['a', 'b', 'c'].map((name) => controlledTask(name, log));
    [a, b, c].forEach(({ task }) => queue.add(task));
    await flushPromises();
    expect(log).toEqual(['a']);
    a.end();
    await flushPromises();
    expect(log).toEqual(['a', 'b']);
    b.end();
    await flushPromises();
    expect(log).toEqual(['a', 'b', 'c']);
  });

  it('a task withdrawn while waiting never runs; withdrawing a started one changes nothing', async () => {
    const log = [];
    const queue = createTaskQueue();
    const [a, b, c] = ['a', 'b', 'c'].map((name) => controlledTask(name, log));
    const withdrawA = queue.add(a.task);
    const withdrawB = queue.add(b.task);
    queue.add(c.task);
    await flushPromises();
    withdrawA();
    withdrawB();
    a.end();
    await flushPromises();
    expect(log).toEqual(['a', 'c']);
  });

  it('a failing task does not stop the ones after it, and an idle queue starts again', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const log = [];
    const queue = createTaskQueue();
    const [a, b] = ['a', 'b'].map((name) => controlledTask(name, log));
    queue.add(a.task);
    queue.add(b.task);
    await flushPromises();
    a.fail();
    await flushPromises();
    b.end();
    await flushPromises();
    const later = controlledTask('later', log);
    queue.add(later.task);
    await flushPromises();
    expect(log).toEqual(['a', 'b', 'later']);
  });

  it('while held no waiting task starts, the running one finishes, and afterwards the queue goes on', async () => {
    const log = [];
    const queue = createTaskQueue();
    const [a, b] = ['a', 'b'].map((name) => controlledTask(name, log));
    queue.add(a.task);
    let endWork;
    const held = queue.holdDuring(
      () =>
        new Promise((resolve) => {
          endWork = () => resolve('listed');
        }),
    );
    queue.add(b.task);
    a.end();
    await flushPromises();
    expect(log).toEqual(['a']);
    endWork();
    expect(await held).toBe('listed');
    await flushPromises();
    expect(log).toEqual(['a', 'b']);
  });
});
