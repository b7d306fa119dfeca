// Pre-filling the metadata table from the selected video's container tags.

// Each field takes the first of its tags that holds a non-empty value.
const SOURCE_TAGS = {
  title: ['title'],
  artist: ['artist', 'author', 'composer'],
  album: ['album'],
  date: ['date', 'creation_time'],
  comment: ['comment'],
  genre: ['genre'],
  copyright: ['copyright'],
  language: ['language'],
};

// A date-and-time text becomes the local short date; anything else is returned unchanged.
export function formatDateString(text) {
  try {
    if (text.includes('T') || text.includes(':')) {
      const instant = new Date(text);
      if (!Number.isNaN(instant.getTime())) return instant.toLocaleDateString();
    }
  } catch (error) {
    console.error('日期格式化错误:', error);
  }
  return text;
}

// The custom metadata with every field that has a tag filled from it; other fields keep
// their values.
export function metadataFilledFromTags(tags, customMetadata) {
  const filled = { ...customMetadata };
  for (const [field, names] of Object.entries(SOURCE_TAGS)) {
    const name = names.find((tag) => tags[tag] !== undefined && tags[tag] !== null && tags[tag] !== '');
    if (name === undefined) continue;
    filled[field] = field === 'date' ? formatDateString(tags[name]) : tags[name];
  }
  return filled;
}
