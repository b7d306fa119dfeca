import { describe, it, expect } from 'vitest';
import { createDropTracker } from '../src/video/drop-tracker.js';

describe('drop tracker', () => {
  it.each([
    ['the last drag over was inside', [true], true],
    ['the drag moved on outside', [true, false], false],
    ['the drag came back inside', [false, true], true],
    ['there was no drag', [], false],
  ])('a drop counts when %s', (_, drags, inside) => {
    const tracker = createDropTracker();
    drags.forEach((over) => tracker.draggedOver(over));
    expect(tracker.droppedInside()).toBe(inside);
  });

  it('one drag gives one drop', () => {
    const tracker = createDropTracker();
    tracker.draggedOver(true);
    expect(tracker.droppedInside()).toBe(true);
    expect(tracker.droppedInside()).toBe(false);
  });
});
