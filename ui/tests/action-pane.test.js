import { beforeEach, describe, expect, it, vi } from 'vitest';
import ActionPane from '../src/components/ActionPane.vue';
import { emit } from '../src/shell/event.js';
import { APP_DATA_DIR, installFakeHost } from './support/fake-host.js';
import { flushPromises, mountPage } from './support/mount-page.js';

let host;
beforeEach(() => {
  host = installFakeHost();
  host.handle('probe_video', ({ filePath, fileName }) => ({ name: fileName, path: filePath, corrupted: false }));
});

function source(name) {
  return { name, path: `${APP_DATA_DIR}SrcVideos/${name}`, id: 1, corrupted: false, errorMessage: '', url: 'u' };
}

async function mountPane() {
  const { wrapper } = mountPage(ActionPane);
  await flushPromises();
  return wrapper;
}

const shown = (element) => element.element.style.display !== 'none';

async function select(...names) {
  await emit('SELECTVIDEOS', names.map(source));
  await flushPromises();
}

describe('ActionPane', () => {
  it('asks for a selection first, then hosts the nine panels with only the active one visible', async () => {
    const wrapper = await mountPane();
    expect(wrapper.get('[data-test="select-first"]').text()).toBe('Please select a video first');
    expect(wrapper.find('[data-test="panel-effects"]').exists()).toBe(false);

    await select('a.mp4');
    const panels = wrapper.findAll('[data-test^="panel-"]');
    expect(panels.map((panel) => panel.attributes('data-test'))).toEqual([
      'panel-effects',
      'panel-speed',
      'panel-randomScaling',
      'panel-concat',
      'panel-audio',
      'panel-watermark',
      'panel-scrollingText',
      'panel-metadata',
      'panel-output',
    ]);
    expect(panels.filter(shown).map((panel) => panel.attributes('data-test'))).toEqual(['panel-effects']);
    await wrapper.get('[data-test="tab-audio"]').trigger('click');
    expect(shown(wrapper.get('[data-test="panel-audio"]'))).toBe(true);
    expect(shown(wrapper.get('[data-test="panel-effects"]'))).toBe(false);
    expect(wrapper.get('[data-test="tab-audio"]').text()).toBe('Audio');

    await select();
    expect(wrapper.find('[data-test="panel-audio"]').exists()).toBe(false);
  });

  it('reads stored groups, falls back to the defaults, and stores every panel change', async () => {
    localStorage.setItem('videoSpeedOptions', '{"adjustSpeed":true,"speedMin":"0.9","speedMax":1.2}');
    localStorage.setItem('audioOptions', '[1]');
    const wrapper = await mountPane();
    expect(wrapper.vm.videoSpeedOptionsData).toEqual({ adjustSpeed: true, speedMin: '0.9', speedMax: 1.2 });
    expect(wrapper.vm.audioOptionsData.volumeLevelMax).toBe(120);

    await select('a.mp4');
    await wrapper.get('[data-test="panel-speed"] [data-test="adjustSpeed"] input').setValue(false);
    await flushPromises();
    expect(JSON.parse(localStorage.getItem('videoSpeedOptions'))).toEqual({ adjustSpeed: false, speedMin: '0.9', speedMax: 1.2 });
    // The output panel stored its default folder when it was created.
    expect(JSON.parse(localStorage.getItem('outputOptions'))).toEqual({ outputCount: 1, outputDirectory: `${APP_DATA_DIR}OutputVideos` });
  });

  it('announces the options after mounting and after every change', async () => {
    const wrapper = await mountPane();
    expect(host.eventsOf('OPTIONS_UPDATE')).toEqual([
      { outputDirectory: '', outputCount: 1, adjustSpeed: false, speedMin: 0.8, speedMax: 1.2 },
    ]);
    wrapper.vm.updateOutputOptions({ outputCount: 4, outputDirectory: '/out' });
    await flushPromises();
    expect(host.eventsOf('OPTIONS_UPDATE').at(-1)).toMatchObject({ outputCount: 4, outputDirectory: '/out' });
  });

  it('runs a batch on START_PROCESS and reports it in English', async () => {
    host.handle('execute_ffmpeg', () => ({ code: 0, stdout: '', stderr: '' }));
    await mountPane();
    await select('a.mp4', 'b.mp4');
    await emit('START_PROCESS');
    await flushPromises();

    expect(host.callsOf('execute_ffmpeg').map(({ requestData }) => requestData.outputPath)).toEqual([
      `${APP_DATA_DIR}OutputVideos/a_1.mp4`,
      `${APP_DATA_DIR}OutputVideos/b_1.mp4`,
    ]);
    expect(host.eventsOf('NOTIFY')).toEqual([
      {
        type: 'success',
        message: `Successfully processed 2 videos! Files saved to: ${APP_DATA_DIR}OutputVideos`,
        timeout: 8000,
      },
    ]);
    expect(host.eventsOf('PROCESS').at(-1)).toEqual({ completed: true });
  });

  it('shows the failing run in a message dialog', async () => {
    host.handle('execute_ffmpeg', () => ({ code: 1, stdout: '', stderr: 'Invalid argument' }));
    host.handle('shell:dialog_message', () => null);
    await mountPane();
    await select('a.mp4');
    await emit('START_PROCESS');
    await flushPromises();
    expect(host.callsOf('shell:dialog_message')).toEqual([
      { message: 'Generate video failed:  Invalid argument', title: undefined, kind: 'error' },
    ]);
    expect(host.eventsOf('NOTIFY')).toEqual([]);
  });

  it('makes a preview on GENERATE_PREVIEW and stops FFmpeg on STOP_PROCESS', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    host.handle('execute_ffmpeg', () => ({ code: 0, stdout: '', stderr: '' }));
    host.handle('kill_process', () => null);
    await mountPane();
    await emit('GENERATE_PREVIEW', { video: source('clip.mkv') });
    await flushPromises();
    expect(host.eventsOf('PREVIEW_VIDEO')).toEqual([
      expect.objectContaining({ name: 'preview_clip.mkv', previewPath: `${APP_DATA_DIR}preview_clip.mkv` }),
    ]);
    expect(host.eventsOf('NOTIFY').at(-1)).toEqual({ type: 'success', message: 'Preview ready', timeout: 3000 });

    await emit('STOP_PROCESS');
    await flushPromises();
    expect(host.callsOf('kill_process')).toEqual([{ name: 'ffmpeg' }]);
  });
});
