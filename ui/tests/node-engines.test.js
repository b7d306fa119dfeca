import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { it, expect } from 'vitest';
import semver from 'semver';

const read = (name) => JSON.parse(readFileSync(join(import.meta.dirname, '..', name), 'utf8'));

// npm ci warns (EBADENGINE) about every locked package that does not accept the running Node.js,
// so each must accept every version the page's own engines range allows.
it('every locked package accepts every Node.js version the page accepts', () => {
  const accepted = read('package.json').engines.node;
  const narrower = Object.entries(read('package-lock.json').packages)
    .filter(([path, entry]) => path !== '' && typeof entry.engines?.node === 'string')
    .filter(([, entry]) => !semver.subset(accepted, entry.engines.node))
    .map(([path, entry]) => `${path}@${entry.version}: ${entry.engines.node}`);
  expect(narrower).toEqual([]);
});
