import { beforeEach, describe, expect, it, vi } from 'vitest';
import AudioOptions from '../../src/components/panels/AudioOptions.vue';
import BatchUniqueVideoOptions from '../../src/components/panels/BatchUniqueVideoOptions.vue';
import ScrollingTextOptions from '../../src/components/panels/ScrollingTextOptions.vue';
import VideoConcatOptions from '../../src/components/panels/VideoConcatOptions.vue';
import VideoSpeedOptions from '../../src/components/panels/VideoSpeedOptions.vue';
import WatermarkOptions from '../../src/components/panels/WatermarkOptions.vue';
import { PAGE_DEFAULTS } from '../../src/options/option-store.js';
import { APP_DATA_DIR, installFakeHost } from '../support/fake-host.js';
import { flushPromises, mountPage } from '../support/mount-page.js';

let host;
beforeEach(() => {
  host = installFakeHost();
});

// Mounts a panel whose parent stores every emitted group and passes it back, as the pane does.
function mountPanel(component, options) {
  const { wrapper } = mountPage(component, {
    props: {
      options,
      'onUpdate:options': (group) => wrapper.setProps({ options: group }),
    },
  });
  return wrapper;
}

const sent = (wrapper) => (wrapper.emitted('update:options') ?? []).map(([group]) => group);

async function slide(wrapper, field, value) {
  const input = wrapper.get(`[data-test="${field}"] input`);
  input.element.value = value;
  await input.trigger('input');
  await flushPromises();
}

describe('slider panels', () => {
  it('sends slider positions as texts and drags the maximum along', async () => {
    const wrapper = mountPanel(VideoSpeedOptions, { ...PAGE_DEFAULTS.videoSpeedOptions });
    await slide(wrapper, 'speedMin', '1.5');
    expect(sent(wrapper)).toEqual([
      { adjustSpeed: false, speedMin: '1.5', speedMax: 1.2 },
      { adjustSpeed: false, speedMin: '1.5', speedMax: '1.5' },
    ]);
    expect(wrapper.get('[data-test="speedMax"] [data-test="shown"]').text()).toBe('1.5x');

    // The stored group coming back is not sent again.
    await flushPromises();
    expect(sent(wrapper)).toHaveLength(2);
  });

  it('fills a stored number 0 from the default but keeps the slider text 0', () => {
    const fromNumber = mountPanel(AudioOptions, { ...PAGE_DEFAULTS.audioOptions, volumeLevelMin: 0 });
    expect(fromNumber.get('[data-test="volumeLevelMin"] [data-test="shown"]').text()).toBe('80%');
    const fromText = mountPanel(AudioOptions, { ...PAGE_DEFAULTS.audioOptions, volumeLevelMin: '0' });
    expect(fromText.get('[data-test="volumeLevelMin"] [data-test="shown"]').text()).toBe('0%');
    expect(sent(fromNumber)).toEqual([]);
  });

  it('makes the volume sliders usable only while their checkbox is on', async () => {
    const wrapper = mountPanel(AudioOptions, { ...PAGE_DEFAULTS.audioOptions });
    expect(wrapper.get('[data-test="volumeLevelMin"] input').element.disabled).toBe(true);
    expect(wrapper.get('[data-test="selectMusicFile"]').element.disabled).toBe(false);
    await wrapper.get('[data-test="adjustVolume"] input').setValue(true);
    expect(wrapper.get('[data-test="volumeLevelMin"] input').element.disabled).toBe(false);
    expect(wrapper.get('[data-test="backgroundMusicVolumeMin"] input').element.disabled).toBe(true);
  });

  it('switches the scrolling text on together with scrolling', async () => {
    const wrapper = mountPanel(ScrollingTextOptions, { ...PAGE_DEFAULTS.scrollingTextOptions });
    await wrapper.get('[data-test="scrolling"] input').setValue(true);
    expect(sent(wrapper).at(-1)).toMatchObject({ enable: true, scrolling: true, enableBackground: false, backgroundOpacity: 0.5 });
    expect(wrapper.get('[data-test="backgroundOpacity"] [data-test="shown"]').text()).toBe('50%');
  });
});

describe('watermark panel', () => {
  it('shows the position inputs only for a custom position and keeps their values', async () => {
    const wrapper = mountPanel(WatermarkOptions, { ...PAGE_DEFAULTS.watermarkOptions, customX: 0 });
    expect(wrapper.find('[data-test="customX"]').exists()).toBe(false);
    await wrapper.get('[data-test="watermarkPosition"]').setValue('custom');
    expect(wrapper.get('[data-test="customX"]').element.value).toBe('0');
    await wrapper.get('[data-test="customY"]').setValue('');
    expect(sent(wrapper).at(-1)).toMatchObject({ watermarkPosition: 'custom', customX: 0, customY: '' });
    await wrapper.get('[data-test="watermarkPosition"]').setValue('center');
    expect(sent(wrapper).at(-1)).toMatchObject({ watermarkPosition: 'center', customX: 0, customY: '' });
  });
});

describe('folder pickers', () => {
  it.each([
    ['concatenation', VideoConcatOptions, 'selectConcatVideoDir', 'concatVideoPath', 'Error selecting video directory:'],
    ['music', AudioOptions, 'selectMusicFile', 'musicFile', '选择音乐文件夹失败:'],
    ['watermark', WatermarkOptions, 'selectWatermarkDir', 'watermarkFile', '选择水印目录失败:'],
  ])('%s folder: a chosen folder is sent, a cancelled or failing picker changes nothing', async (_, panel, button, field, failure) => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    const folder = '/media/a-folder-with-a-rather-long-name';
    const answers = [() => null, () => Promise.reject('dialog broke'), () => folder];
    host.handle('shell:dialog_open', () => answers.shift()());
    const wrapper = mountPanel(panel, {});
    for (let i = 0; i < 2; i++) {
      await wrapper.get(`[data-test="${button}"]`).trigger('click');
      await flushPromises();
    }
    expect(sent(wrapper)).toEqual([]);
    expect(log).toHaveBeenCalledWith(failure, 'dialog broke');

    await wrapper.get(`[data-test="${button}"]`).trigger('click');
    await flushPromises();
    expect(sent(wrapper).at(-1)[field]).toBe(folder);
    expect(wrapper.get(`[data-test="${field}"]`).text()).toContain(`${folder.slice(0, 20)}...${folder.slice(-10)}`);
    expect(host.callsOf('shell:dialog_open')[0]).toMatchObject({ directory: true, multiple: false });
  });
});

describe('output panel', () => {
  it('fills in the default output folder when mounted, and sends it', async () => {
    const wrapper = mountPanel(BatchUniqueVideoOptions, { outputCount: 1, outputDirectory: '' });
    await flushPromises();
    expect(sent(wrapper)).toEqual([{ outputCount: 1, outputDirectory: `${APP_DATA_DIR}OutputVideos` }]);
  });

  it('keeps a stored folder and sends nothing on mount', async () => {
    const wrapper = mountPanel(BatchUniqueVideoOptions, { outputCount: 1, outputDirectory: '/out' });
    await flushPromises();
    expect(sent(wrapper)).toEqual([]);
  });

  it.each([
    ['', ''],
    ['2.5', 2.5],
    ['3', 3],
  ])('an output count typed as %j is sent as %j', async (typed, expected) => {
    const wrapper = mountPanel(BatchUniqueVideoOptions, { outputCount: 1, outputDirectory: '/out' });
    await wrapper.get('[data-test="outputCount"]').setValue(typed);
    expect(sent(wrapper).at(-1)).toEqual({ outputCount: expected, outputDirectory: '/out' });
  });

  it('opens its picker at the current folder, shows a long folder shortened and opens it on click', async () => {
    const folder = '/home/someone/videos/channel/outputs-2024/mp4';
    expect(folder).toHaveLength(45);
    host.handle('shell:dialog_open', () => null);
    host.handle('open_dir', () => null);
    const wrapper = mountPanel(BatchUniqueVideoOptions, { outputCount: 1, outputDirectory: folder });
    await wrapper.get('[data-test="selectOutputDirectory"]').trigger('click');
    await flushPromises();
    expect(host.callsOf('shell:dialog_open')[0]).toMatchObject({ directory: true, multiple: false, defaultPath: folder });

    const link = wrapper.get('[data-test="outputDirectory"]');
    expect(link.text()).toBe(`${folder.slice(0, 20)}...${folder.slice(-20)}`);
    await link.trigger('click');
    expect(host.callsOf('open_dir')).toEqual([{ path: folder }]);
  });
});

describe('concatenation panel', () => {
  it('sketches the layout of the chosen mode and locks the mode while off', async () => {
    const wrapper = mountPanel(VideoConcatOptions, { ...PAGE_DEFAULTS.videoConcatOptions });
    expect(wrapper.get('[data-test="concatMode"]').element.disabled).toBe(true);
    expect(wrapper.get('[data-test="layout-sketch"]').classes()).toContain('flex-row');
    await wrapper.get('[data-test="enableConcat"] input').setValue(true);
    await wrapper.get('[data-test="concatMode"]').setValue('vertical');
    expect(wrapper.get('[data-test="layout-sketch"]').classes()).toContain('flex-col');
    expect(sent(wrapper).at(-1)).toEqual({ enableConcat: true, concatMode: 'vertical', concatVideoPath: '' });
  });
});
