import { beforeEach, describe, expect, it } from 'vitest';
import MetadataOptions from '../../src/components/panels/MetadataOptions.vue';
import { installFakeHost } from '../support/fake-host.js';
import { flushPromises, mountPage } from '../support/mount-page.js';

beforeEach(() => {
  installFakeHost();
});

function withTags(tags) {
  return { name: 'a.mp4', path: '/a.mp4', format: { duration: '2', tags } };
}

function mountMetadata(options, selectedVideo) {
  const mounted = mountPage(MetadataOptions, {
    props: {
      options,
      selectedVideo,
      'onUpdate:options': (group) => mounted.wrapper.setProps({ options: group }),
    },
  });
  return mounted;
}

const sent = (wrapper) => (wrapper.emitted('update:options') ?? []).map(([group]) => group);
const field = (wrapper, key) => wrapper.get(`[data-test="metadata-${key}"]`).element.value;

describe('metadata panel', () => {
  it('fills the table from the video at creation without sending, and sends it with the next change', async () => {
    const { wrapper } = mountMetadata(
      { metadataMode: 'custom', customMetadata: { encoder: 'kept' }, customFields: [] },
      withTags({ title: 'Holiday', author: 'Ann' }),
    );
    expect(field(wrapper, 'title')).toBe('Holiday');
    expect(field(wrapper, 'artist')).toBe('Ann');
    expect(sent(wrapper)).toEqual([]);

    await wrapper.get('[data-test="metadata-comment"]').setValue('nice');
    expect(sent(wrapper)).toEqual([
      {
        metadataMode: 'custom',
        customMetadata: {
          title: 'Holiday',
          artist: 'Ann',
          album: '',
          date: '',
          comment: 'nice',
          genre: '',
          copyright: '',
          language: '',
          encoder: 'kept',
        },
        customFields: [],
      },
    ]);
  });

  it('fills again from every new selection, keeping edits of fields without a tag', async () => {
    const { wrapper } = mountMetadata({ metadataMode: 'custom' }, withTags({ title: 'One' }));
    await wrapper.get('[data-test="metadata-title"]').setValue('edited');
    await wrapper.get('[data-test="metadata-genre"]').setValue('vlog');
    await wrapper.setProps({ selectedVideo: withTags({ title: 'One' }) });
    await flushPromises();
    expect(field(wrapper, 'title')).toBe('One');
    expect(field(wrapper, 'genre')).toBe('vlog');
    expect(sent(wrapper).at(-1).customMetadata).toMatchObject({ title: 'One', genre: 'vlog' });

    const count = sent(wrapper).length;
    await wrapper.setProps({ selectedVideo: withTags({ title: 'One' }) });
    expect(sent(wrapper)).toHaveLength(count);
  });

  it('shows the table only in custom mode', async () => {
    const { wrapper } = mountMetadata({ metadataMode: 'remove' }, withTags({}));
    expect(wrapper.find('table').exists()).toBe(false);
    await wrapper.get('[data-test="mode-custom"]').setValue(true);
    expect(wrapper.find('table').exists()).toBe(true);
    expect(sent(wrapper).at(-1).metadataMode).toBe('custom');
  });

  it('adds, edits and removes custom fields, sending each change', async () => {
    const { wrapper } = mountMetadata({ metadataMode: 'custom' }, withTags({}));
    await wrapper.get('[data-test="advanced-toggle"]').trigger('click');
    await wrapper.get('[data-test="add-custom-field"]').trigger('click');
    await wrapper.get('[data-test="add-custom-field"]').trigger('click');
    expect(sent(wrapper).at(-1).customFields).toEqual([
      { key: '', value: '' },
      { key: '', value: '' },
    ]);
    const [first] = wrapper.findAll('[data-test="custom-field"]');
    await first.findAll('input')[0].setValue('studio');
    await first.find('button').trigger('click');
    expect(sent(wrapper).at(-1).customFields).toEqual([{ key: '', value: '' }]);
    expect(sent(wrapper).at(-2).customFields).toEqual([
      { key: 'studio', value: '' },
      { key: '', value: '' },
    ]);
  });

  it('keeps the table texts it looked up at creation when the language changes', async () => {
    const { wrapper, i18n } = mountMetadata({ metadataMode: 'custom' }, withTags({}));
    i18n.global.setLocaleMessage('de', { title: 'Titel', advancedMetadata: 'Erweitert' });
    i18n.global.locale.value = 'de';
    await flushPromises();
    expect(wrapper.get('[data-test="advanced-toggle"]').text()).toBe('Erweitert');
    expect(wrapper.get('tbody tr td').text()).toBe('Title');
  });
});
