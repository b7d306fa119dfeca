// How a panel fills one working field from the group it is given. Each rule takes the group's
// value and the field's current working value and returns the value to work with.

function copy(value) {
  return value === undefined ? undefined : JSON.parse(JSON.stringify(value));
}

// D replaces an absent field, null, false, the number 0 and the empty text; the text "0" stays.
export function orDefault(fallback) {
  return (value) => copy(value || fallback);
}

// D replaces only an absent field.
export function absentDefault(fallback) {
  return (value) => copy(value === undefined ? fallback : value);
}

// No replacement: an absent field stays absent and is left out of what the panel sends.
export function noDefault() {
  return (value) => copy(value);
}

// Keeps what the panel already works with when the group brings nothing usable.
export function orWorkingValue() {
  return (value, working) => copy(value || working);
}

// The working object overwritten key by key by the group's object.
export function mergedOverWorking() {
  return (value, working) => {
    const own = value !== null && typeof value === 'object' && !Array.isArray(value) ? value : {};
    return copy({ ...working, ...own });
  };
}
