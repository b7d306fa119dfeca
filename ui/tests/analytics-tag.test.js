import { describe, it, expect } from 'vitest';
import { analyticsTag } from '../vite-plugins/analytics-tag.js';

const page = '<head>\n    <title>Reel Wright</title>\n    <!-- analytics -->\n  </head>';

function transform(env) {
  const plugin = analyticsTag();
  const saved = process.env.RW_ANALYTICS_ID;
  if (env === undefined) delete process.env.RW_ANALYTICS_ID;
  else process.env.RW_ANALYTICS_ID = env;
  try {
    plugin.configResolved({ mode: 'production', root: '/nonexistent' });
    return plugin.transformIndexHtml(page);
  } finally {
    if (saved === undefined) delete process.env.RW_ANALYTICS_ID;
    else process.env.RW_ANALYTICS_ID = saved;
  }
}

describe('analytics tag', () => {
  it('is absent without a measurement id', () => {
    expect(transform(undefined)).toBe('<head>\n    <title>Reel Wright</title>\n  </head>');
  });

  it('loads the tag and configures the id when the build sets one', () => {
    const html = transform('G-TEST123');
    expect(html).toContain('<script async src="https://www.googletagmanager.com/gtag/js?id=G-TEST123"></script>');
    expect(html).toContain("gtag('config', 'G-TEST123');");
    expect(html).toContain('window.dataLayer = window.dataLayer || [];');
  });

  it('refuses an id that is not one', () => {
    expect(() => transform('x"><script>')).toThrow('RW_ANALYTICS_ID');
  });
});
