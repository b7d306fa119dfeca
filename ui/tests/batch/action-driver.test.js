import { describe, expect, it, vi } from 'vitest';
import { createActionDriver } from '../../src/batch/action-driver.js';
import { fakeHost, paneState, video } from './driver-host.js';

function setup({ pane = {}, host = {} } = {}) {
  const state = paneState(pane);
  const fake = fakeHost(host);
  return { pane: state, host: fake, driver: createActionDriver(state, fake) };
}

describe('a batch', () => {
  it('makes every output of every source in order and announces the total', async () => {
    const { pane, host, driver } = setup({
      pane: { selectVideos: [video('a.mp4'), video('b.mov')], outputOptionsData: { outputCount: 3, outputDirectory: '/out' } },
    });
    await driver.startProcess();

    expect(host.requests.map((request) => request.outputPath)).toEqual([
      '/out/a_1.mp4',
      '/out/a_2.mp4',
      '/out/a_3.mp4',
      '/out/b_1.mp4',
      '/out/b_2.mp4',
      '/out/b_3.mp4',
    ]);
    expect(host.eventsNamed('PROCESS').slice(0, 2)).toEqual([
      { pending: 'Generating video: /out/a_1.mp4' },
      { pending: 'Generating video: /out/a_2.mp4' },
    ]);
    expect(host.eventsNamed('PROCESS').at(-1)).toEqual({ completed: true });
    expect(host.eventsNamed('NOTIFY')).toEqual([
      { type: 'success', message: 'videosProcessedSuccess {"count":6,"directory":"/out"}', timeout: 8000 },
    ]);
    expect(pane.processRunning).toBe(false);
  });

  it('sends the entry unchanged and exactly eight groups in their order', async () => {
    const source = { ...video('a.mp4'), format: { duration: '2.0', tags: {} }, streams: [], fps: 30 };
    const { pane, host, driver } = setup({ pane: { selectVideos: [source] } });
    await driver.startProcess();

    const [request] = host.requests;
    expect(Object.keys(request)).toEqual(['video', 'isPreview', 'outputPath', 'options']);
    expect(request.video).toEqual(source);
    expect(request.isPreview).toBe(false);
    expect(Object.keys(request.options)).toEqual([
      'videoEffectsOptions',
      'videoSpeedOptions',
      'audioOptions',
      'scrollingTextOptions',
      'metadataOptions',
      'videoConcatOptions',
      'watermarkOptions',
      'randomScalingOptions',
    ]);
    expect(request.options.audioOptions).toEqual(pane.audioOptionsData);
    expect(request.options.metadataOptions).toEqual(pane.metadataOptionsData);
  });

  it.each([
    [0, 0],
    ['', 0],
    [-1, 0],
    [2.5, 3],
    ['2', 2],
  ])('an output count of %j makes %i outputs per source', async (outputCount, perSource) => {
    const { host, driver } = setup({
      pane: { selectVideos: [video('a.mp4'), video('b.mp4')], outputOptionsData: { outputCount, outputDirectory: '/out' } },
    });
    await driver.startProcess();
    expect(host.requests).toHaveLength(2 * perSource);
    expect(host.eventsNamed('NOTIFY')[0].message).toContain(`"count":${2 * perSource}`);
  });

  it('writes into the work directory\'s OutputVideos folder when no folder was chosen', async () => {
    const { host, driver } = setup({ pane: { selectVideos: [video('a.mp4')] } });
    await driver.startProcess();
    expect(host.requests[0].outputPath).toBe('/work/OutputVideos/a_1.mp4');
    expect(host.eventsNamed('NOTIFY')[0].message).toContain('"directory":"/work/OutputVideos"');
  });

  it('gives every output a name of its own, past the files already there', async () => {
    const { host, driver } = setup({
      pane: { selectVideos: [video('b.mp4'), video('b.mov')], outputOptionsData: { outputCount: 2, outputDirectory: '/out' } },
      host: { files: ['/out/b_1.mp4', '/out/b_1 (2).mp4'] },
    });
    await driver.startProcess();

    expect(host.requests.map((request) => request.outputPath)).toEqual([
      '/out/b_1 (3).mp4',
      '/out/b_2.mp4',
      '/out/b_1 (4).mp4',
      '/out/b_2 (2).mp4',
    ]);
    expect(host.eventsNamed('PROCESS')[0]).toEqual({ pending: 'Generating video: /out/b_1 (3).mp4' });
    expect(host.eventsNamed('NOTIFY')[0].message).toContain('"count":4');
  });

  it('shows the error and ends the batch when the free name cannot be checked', async () => {
    const { host, driver } = setup({ pane: { selectVideos: [video('a.mp4')] } });
    host.exists.mockRejectedValue('no access');
    await driver.startProcess();
    expect(host.requests).toEqual([]);
    expect(host.messages).toEqual(['Error: no access']);
  });

  it('stops without a dialog or notification when stopped during an output', async () => {
    let driver;
    const { host, pane, driver: d } = setup({
      pane: { selectVideos: [video('a.mp4')], outputOptionsData: { outputCount: 3, outputDirectory: '/out' } },
      host: {
        ffmpeg: async (request) => {
          if (!request.outputPath.endsWith('_2.mp4')) return { code: 0, stdout: '', stderr: '' };
          await driver.stopProcess();
          return { code: 137, stdout: '', stderr: 'killed' };
        },
      },
    });
    driver = d;
    await driver.startProcess();

    expect(host.requests).toHaveLength(2);
    expect(host.invoke).toHaveBeenCalledWith('kill_process', { name: 'ffmpeg' });
    expect(host.messages).toEqual([]);
    expect(host.eventsNamed('NOTIFY')).toEqual([]);
    expect(host.eventsNamed('PROCESS').filter((p) => p.completed)).toHaveLength(1);
    expect(pane.processRunning).toBe(false);
  });

  it('shows FFmpeg\'s output when an output fails, and ends the batch', async () => {
    const { host, driver } = setup({
      pane: { selectVideos: [video('a.mp4'), video('b.mp4')] },
      host: { ffmpeg: () => ({ code: 1, stdout: 'out', stderr: 'bad filter' }) },
    });
    await driver.startProcess();
    expect(host.requests).toHaveLength(1);
    expect(host.messages).toEqual(['Generate video failed: out bad filter']);
    expect(host.eventsNamed('NOTIFY')).toEqual([]);
    expect(host.eventsNamed('PROCESS').at(-1)).toEqual({ completed: true });
  });

  it('shows the host\'s refusal and ends the batch', async () => {
    const { host, driver } = setup({
      pane: { selectVideos: [video('a.mp4')] },
      host: {
        ffmpeg: () => {
          throw 'FFmpeg not found';
        },
      },
    });
    await driver.startProcess();
    expect(host.messages).toEqual(['Error: FFmpeg not found']);
    expect(host.eventsNamed('NOTIFY')).toEqual([]);
  });
});

describe('clip and watermark picks', () => {
  const folders = {
    '/clips': ['notes.txt', 'one.MP4', 'two.mkv', 'three.flv'],
    '/texts': ['a.txt', 'mp4'],
    '/marks': ['logo.png', 'clip.avi'],
  };

  function withOptions(concat, watermark, random = () => 0) {
    const state = setup({ host: { folders } });
    Object.assign(state.pane.videoConcatOptionsData, concat);
    Object.assign(state.pane.watermarkOptionsData, watermark);
    state.host.random = random;
    return state;
  }

  it('picks uniformly among the matching files of each folder, for every request anew', async () => {
    const draws = [0.99, 0.5, 0.0, 0.0];
    const { pane, driver, host } = withOptions(
      { enableConcat: true, concatVideoPath: '/clips' },
      { mediaWatermark: true, watermarkFile: '/marks' },
      () => draws.shift(),
    );
    const first = await driver.executeFFmpeg({ video: video('a.mp4'), outputPath: '/o/1.mp4' });
    expect(first.code).toBe(0);
    await driver.executeFFmpeg({ video: video('a.mp4'), outputPath: '/o/2.mp4' });

    expect(host.requests.map((r) => r.options.videoConcatOptions.concatVideoPath)).toEqual(['/clips/three.flv', '/clips/one.MP4']);
    expect(host.requests.map((r) => r.options.watermarkOptions.watermarkFile)).toEqual(['/marks/logo.png', '/marks/logo.png']);
    expect(host.readDir).toHaveBeenCalledTimes(4);
    expect(pane.videoConcatOptionsData.concatVideoPath).toBe('/clips');
    expect(pane.watermarkOptionsData.watermarkFile).toBe('/marks');
  });

  it.each([
    ['a folder without a matching file', '/texts'],
    ['a folder that cannot be listed', '/missing'],
  ])('switches the option off for that request with %s', async (_, folder) => {
    const { pane, driver, host } = withOptions(
      { enableConcat: true, concatVideoPath: folder },
      { mediaWatermark: true, watermarkFile: folder },
    );
    await driver.executeFFmpeg({ video: video('a.mp4'), outputPath: '/o/1.mp4' });
    expect(host.requests[0].options.videoConcatOptions).toMatchObject({ enableConcat: false, concatVideoPath: folder });
    expect(host.requests[0].options.watermarkOptions).toMatchObject({ mediaWatermark: false, watermarkFile: folder });
    expect(pane.videoConcatOptionsData.enableConcat).toBe(true);
  });

  it('does not list a folder while its option is off', async () => {
    const { driver, host } = withOptions({ enableConcat: false, concatVideoPath: '/clips' }, {});
    await driver.executeFFmpeg({ video: video('a.mp4'), outputPath: '/o/1.mp4' });
    expect(host.readDir).not.toHaveBeenCalled();
    expect(host.requests[0].options.videoConcatOptions.concatVideoPath).toBe('/clips');
  });
});

describe('the preview', () => {
  it('writes preview_<name> into the work directory and shows it', async () => {
    const { host, pane, driver } = setup();
    await driver.generatePreview(video('clip.mkv'));

    expect(host.requests[0]).toMatchObject({ isPreview: true, outputPath: '/work/preview_clip.mkv' });
    expect(host.loadVideoEntry).toHaveBeenCalledWith({ name: 'preview_clip.mkv', path: '/work/preview_clip.mkv' });
    expect(host.eventsNamed('PREVIEW_VIDEO')[0]).toMatchObject({ name: 'preview_clip.mkv', previewPath: '/work/preview_clip.mkv' });
    expect(host.events.map(({ event }) => event)).toEqual(['PROCESS', 'PREVIEW_VIDEO', 'NOTIFY', 'PROCESS']);
    expect(host.eventsNamed('PROCESS')).toEqual([{ pending: 'generatingPreview' }, { completed: true }]);
    expect(host.eventsNamed('NOTIFY')).toEqual([{ type: 'success', message: 'previewReady', timeout: 3000 }]);
    expect(pane.processRunning).toBe(false);
  });

  it.each([
    ['a non-zero exit code', () => ({ code: 1, stdout: '', stderr: 'x' })],
    ['a refusal', () => Promise.reject('cannot start FFmpeg')],
  ])('reports a failure after %s', async (_, ffmpeg) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { host, pane, driver } = setup({ host: { ffmpeg } });
    await driver.generatePreview(video('clip.mkv'));
    expect(host.events.map(({ event }) => event)).toEqual(['PROCESS', 'PREVIEW_FAILED', 'NOTIFY', 'PROCESS']);
    expect(host.eventsNamed('NOTIFY')).toEqual([{ type: 'error', message: 'previewFailed', timeout: 5000 }]);
    expect(pane.processRunning).toBe(false);
  });

  it('does nothing while the pane is busy', async () => {
    const { host, driver } = setup({ pane: { processRunning: true } });
    await driver.generatePreview(video('clip.mkv'));
    expect(host.invoke).not.toHaveBeenCalled();
    expect(host.events).toEqual([]);
  });
});

describe('options status', () => {
  it('summarises the stored output and speed values', () => {
    const { driver } = setup({
      pane: {
        outputOptionsData: { outputCount: '', outputDirectory: '/o' },
        videoSpeedOptionsData: { adjustSpeed: true, speedMin: '0.9', speedMax: 1.2 },
      },
    });
    expect(driver.optionsStatus()).toEqual({ outputDirectory: '/o', outputCount: '', adjustSpeed: true, speedMin: '0.9', speedMax: 1.2 });
  });
});
