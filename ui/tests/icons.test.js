import { describe, it, expect } from 'vitest';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { findIconDefinition } from '@fortawesome/fontawesome-svg-core';
import { addPageIcons } from '../src/icons.js';

const SOURCES = join(import.meta.dirname, '..', 'src');

function sourceFiles(folder) {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return sourceFiles(path);
    return /\.(vue|js)$/.test(entry.name) ? [path] : [];
  });
}

const quoted = (text) => [...text.matchAll(/'([a-z0-9-]+)'/g)].map((match) => match[1]);

// Every icon name the page's sources can hand the icon component: a fixed icon="...", the quoted
// names of an :icon="..." binding, an `icon: '...'` field and the values of an ICONS table.
function namesIn(text) {
  return [
    ...[...text.matchAll(/<font-awesome-icon[^>]*?\sicon="([a-z0-9-]+)"/g)].map((match) => match[1]),
    ...[...text.matchAll(/:icon="([^"]+)"/g)].flatMap((match) => quoted(match[1])),
    ...[...text.matchAll(/\bicon: '([a-z0-9-]+)'/g)].map((match) => match[1]),
    ...[...text.matchAll(/\bICONS = \{([^}]*)\}/g)].flatMap((match) => quoted(match[1])),
  ];
}

const used = [...new Set(sourceFiles(SOURCES).flatMap((path) => namesIn(readFileSync(path, 'utf8'))))].sort();

describe('page icons', () => {
  addPageIcons();

  it('the sources name icons the scan finds', () => {
    expect(used).toEqual(expect.arrayContaining(['circle-check', 'film', 'lightbulb', 'pause', 'sync', 'xmark']));
  });

  it.each(used)('%s is registered', (name) => {
    expect(findIconDefinition({ prefix: 'fas', iconName: name })).toBeDefined();
  });
});
