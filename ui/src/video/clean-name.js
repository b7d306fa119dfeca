// File names of sources are cleaned so that FFmpeg's filter arguments and the list stay simple.
const REMOVED_RANGES = [
  [0x1f600, 0x1f64f],
  [0x1f300, 0x1f5ff],
  [0x1f680, 0x1f6ff],
  [0x1f900, 0x1f9ff],
  [0x2600, 0x26ff],
  [0x2700, 0x27bf],
];
const MAX_LENGTH = 50;
const KEPT_EACH_SIDE = 25;

function isRemoved(codePoint) {
  return REMOVED_RANGES.some(([low, high]) => codePoint >= low && codePoint <= high);
}

function isHighSurrogate(unit) {
  return unit >= 0xd800 && unit <= 0xdbff;
}

// Spaces become "_", emoji go, and a name longer than 50 UTF-16 code units keeps its first and
// last 25 around "...". A cut never splits a surrogate pair: the half character is left out.
export function cleanVideoName(name) {
  let cleaned = '';
  for (const character of name.replaceAll(' ', '_')) {
    if (!isRemoved(character.codePointAt(0))) cleaned += character;
  }
  if (cleaned.length <= MAX_LENGTH) return cleaned;

  let headEnd = KEPT_EACH_SIDE;
  if (isHighSurrogate(cleaned.charCodeAt(headEnd - 1))) headEnd -= 1;
  let tailStart = cleaned.length - KEPT_EACH_SIDE;
  if (isHighSurrogate(cleaned.charCodeAt(tailStart - 1))) tailStart += 1;
  return `${cleaned.slice(0, headEnd)}...${cleaned.slice(tailStart)}`;
}

// A name that no file of the folder has yet: "_2", "_3", ... before the extension.
export function freeName(name, takenNames) {
  if (!takenNames.has(name)) return name;
  const dot = name.lastIndexOf('.');
  const [stem, extension] = dot > 0 ? [name.slice(0, dot), name.slice(dot)] : [name, ''];
  for (let n = 2; ; n += 1) {
    const candidate = `${stem}_${n}${extension}`;
    if (!takenNames.has(candidate)) return candidate;
  }
}
