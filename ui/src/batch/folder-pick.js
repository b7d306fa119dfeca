// A clip or watermark option names a folder; every request gets its own random file of it.

export const CLIP_PICK = {
  switchKey: 'enableConcat',
  pathKey: 'concatVideoPath',
  extensions: ['mp4', 'mkv', 'webm', 'avi', 'mov', 'flv'],
};

export const WATERMARK_PICK = {
  switchKey: 'mediaWatermark',
  pathKey: 'watermarkFile',
  extensions: ['png', 'jpg', 'jpeg', 'gif', 'mp4', 'webm', 'mov'],
};

function extensionOf(name) {
  const dot = name.lastIndexOf('.');
  return dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
}

// A copy of `group` whose folder is replaced by one matching file picked uniformly at random.
// With no matching file, or a folder that cannot be listed, the option is switched off for
// this copy only. `group` itself is never changed.
export async function withPickedFile(group, { switchKey, pathKey, extensions }, { readDir, join, random }) {
  const picked = { ...group };
  const folder = picked[pathKey];
  if (!picked[switchKey] || !folder) return picked;
  let matching;
  try {
    matching = (await readDir(folder)).filter((entry) => extensions.includes(extensionOf(entry.name)));
  } catch {
    matching = [];
  }
  if (matching.length === 0) {
    picked[switchKey] = false;
    return picked;
  }
  const entry = matching[Math.floor(random() * matching.length)];
  picked[pathKey] = await join(folder, entry.name);
  return picked;
}
