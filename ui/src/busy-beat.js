import { onUnmounted, ref } from 'vue';

// Without a GPU every change on the page costs a paint in the web process and another in the
// window, a few milliseconds each: a CSS animation repaints at the display's rate for as long as
// it shows. Busy indicators step on a beat instead, so that one paint a second shows that work
// goes on.
export const BEAT_MS = 1000;

// For a component's setup(): `beat` counts the beats while `runBeat(true)` holds; `runBeat(false)`
// stops it and takes it back to the first step, as does the component going away.
export function useBeat() {
  const beat = ref(0);
  let timer = null;
  const runBeat = (on) => {
    if (on && !timer) {
      timer = setInterval(() => {
        beat.value += 1;
      }, BEAT_MS);
    } else if (!on && timer) {
      clearInterval(timer);
      timer = null;
      beat.value = 0;
    }
  };
  onUnmounted(() => runBeat(false));
  return { beat, runBeat };
}
