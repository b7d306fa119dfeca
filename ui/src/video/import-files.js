export const VIDEO_EXTENSIONS = ['mp4', 'mkv', 'webm', 'avi', 'mov', 'flv'];

// Types a dragged file may carry: the short names and the registered ones of the same formats.
const VIDEO_TYPES = [
  'video/mp4',
  'video/webm',
  'video/avi',
  'video/mov',
  'video/mkv',
  'video/x-msvideo',
  'video/quicktime',
  'video/x-matroska',
  'video/x-flv',
];

export function hasVideoExtension(path) {
  const dot = path.lastIndexOf('.');
  return dot !== -1 && VIDEO_EXTENSIONS.includes(path.slice(dot + 1).toLowerCase());
}

// WebKitGTK shows files dragged in from the desktop only as a URI list until the drop; their
// paths come from the shell and are filtered by extension then.
export function isDraggedVideo(item) {
  if (item.kind === 'string') return item.type === 'text/uri-list';
  return item.kind === 'file' && VIDEO_TYPES.includes(item.type);
}

// Percent of an import while the file at `index` of `count` is copied, halves rounded up.
export function importProgress(index, count) {
  return Math.round(((index + 0.5) / count) * 100);
}
