// What the nine option panels share: the `options` prop, a working copy taken over from it,
// and `update:options` with the whole group on every real change.
import { changeField, groupPayload, takeOverGroup } from '../../options/panel-model.js';
import { open } from '../../shell/dialog.js';

export function optionPanel(panel, initialWorking = () => ({})) {
  return {
    props: { options: { type: Object, required: true } },
    emits: ['update:options'],
    data() {
      const working = initialWorking();
      takeOverGroup(panel, this.options, working);
      return { working };
    },
    watch: {
      options: {
        deep: true,
        handler(group) {
          takeOverGroup(panel, group, this.working);
        },
      },
    },
    methods: {
      setField(key, value) {
        changeField(panel, this.working, key, value, (group) => this.$emit('update:options', group));
      },
      updateOptions() {
        this.$emit('update:options', groupPayload(panel, this.working));
      },
      // A chosen folder becomes the field's value; a cancelled or failed picker changes nothing.
      async chooseFolder(key, failureText, defaultPath = async () => undefined) {
        try {
          const folder = await pickFolder(await defaultPath());
          if (folder !== null) this.setField(key, folder);
        } catch (error) {
          console.error(failureText, error);
        }
      },
    },
  };
}

// A number input gives a number, fractions included, or "" once emptied.
export function numberInputValue(event) {
  const text = event.target.value;
  return text === '' ? '' : Number(text);
}

// Resolves with the chosen folder, or null when the picker was cancelled.
async function pickFolder(defaultPath) {
  const chosen = await open({ directory: true, multiple: false, defaultPath });
  return typeof chosen === 'string' ? chosen : null;
}

export function percentOf(fraction) {
  return `${Math.round(fraction * 100)}%`;
}
