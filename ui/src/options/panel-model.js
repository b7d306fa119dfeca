// The rules every option panel follows: take a group over into a working copy, send the whole
// group on every real change, keep minimum/maximum pairs ordered and follow switch links.
//
// A panel is described by
//   fields: [{ key, takeOver }]          in the order the group is sent (rules of take-over.js)
//   pairs:  [{ min, max, as }]           as: 'integer' (leading whole number) or 'real'
//   links:  [{ source, target }]         switching `source` on switches `target` on as well
import { sameContent } from './same-content.js';

const READ_AS = { integer: (value) => parseInt(value, 10), real: (value) => parseFloat(value) };

function copy(value) {
  return value === undefined ? undefined : JSON.parse(JSON.stringify(value));
}

// Fills the working copy from `group`; only fields whose content differs are touched. Returns
// whether anything changed. Sends nothing.
export function takeOverGroup(panel, group, working) {
  let changed = false;
  for (const { key, takeOver } of panel.fields) {
    const next = takeOver(group?.[key], working[key]);
    if (!sameContent(next, working[key])) {
      working[key] = next;
      changed = true;
    }
  }
  return changed;
}

// The group as sent: every field in order, absent ones left out.
export function groupPayload(panel, working) {
  const group = {};
  for (const { key } of panel.fields) {
    if (working[key] !== undefined) group[key] = copy(working[key]);
  }
  return group;
}

function pairCorrection(panel, working, key) {
  for (const { min, max, as } of panel.pairs ?? []) {
    const low = READ_AS[as](working[min]);
    const high = READ_AS[as](working[max]);
    // NaN (an absent or unreadable value) never compares greater or less.
    if (key === min && low > high) return { key: max, value: working[min] };
    if (key === max && high < low) return { key: min, value: working[max] };
  }
  return null;
}

function linkedSwitch(panel, working, key) {
  const link = (panel.links ?? []).find(({ source }) => source === key);
  return link && working[key] === true ? { key: link.target, value: true } : null;
}

// Sets one working field. A real change sends the whole group, and so does every correction
// or linked switch it causes, each as a change of its own.
export function changeField(panel, working, key, value, send) {
  if (sameContent(working[key], value)) return;
  working[key] = copy(value);
  send(groupPayload(panel, working));
  for (const follow of [pairCorrection(panel, working, key), linkedSwitch(panel, working, key)]) {
    if (follow) changeField(panel, working, follow.key, follow.value, send);
  }
}
