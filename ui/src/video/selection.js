// The selection is a list of positions in the source list, in the order they were added.

export function toggled(selection, index) {
  return selection.includes(index) ? selection.filter((i) => i !== index) : [...selection, index];
}

export function allSelectable(entries) {
  return entries.flatMap((entry, index) => (entry.corrupted ? [] : [index]));
}

// After removing the entry at `removed`, the same remaining videos stay selected.
export function afterRemoval(selection, removed) {
  return selection.filter((i) => i !== removed).map((i) => (i > removed ? i - 1 : i));
}

// The selected entries in list order, whatever the order of selection.
export function selectedEntries(entries, selection) {
  return entries.filter((_, index) => selection.includes(index));
}
