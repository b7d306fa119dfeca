// The shell's drop notification has the paths but not the place, and WebKitGTK does not always
// deliver the page's own drop event. The place is where the page last saw the dragged files:
// GTK reports the pointer over the window at least once where the drop happens.
export function createDropTracker() {
  let lastInside = false;
  return {
    draggedOver(inside) {
      lastInside = inside;
    },
    droppedInside() {
      const hit = lastInside;
      lastInside = false;
      return hit;
    },
  };
}
