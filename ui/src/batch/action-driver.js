// The work of the action pane: batch outputs one after another, the single "Try Effect"
// preview, stopping, and the summary the preview pane counts with.
//
// `pane` is the pane's reactive state: selectVideos, processRunning and the nine groups
// (videoEffectsOptionsData ... outputOptionsData). `host` brings every outside effect:
//   invoke(command, args), emit(event, payload), showMessage(text) (resolves once closed),
//   readDir(path), exists(path), join(...parts), appDataDir(), t(key, params), random(),
//   loadVideoEntry(entry)
import { CLIP_PICK, WATERMARK_PICK, withPickedFile } from './folder-pick.js';
import { buildJobRequest } from './job-request.js';
import { freeOutputPath, outputFileName } from './output-name.js';

function failureText(error) {
  if (typeof error === 'string') return error;
  return error?.message ?? String(error);
}

export function createActionDriver(pane, host) {
  // Every return to idle is announced, whoever ended the work.
  function setProcessRunning(running) {
    const wasRunning = pane.processRunning;
    pane.processRunning = running;
    if (wasRunning && !running) host.emit('PROCESS', { completed: true });
  }

  async function getOutputDir() {
    const chosen = pane.outputOptionsData.outputDirectory;
    if (chosen) return chosen;
    return host.join(await host.appDataDir(), 'OutputVideos');
  }

  async function executeFFmpeg({ video, isPreview = false, outputPath }) {
    const concatOptions = await withPickedFile(pane.videoConcatOptionsData, CLIP_PICK, host);
    const watermarkOptions = await withPickedFile(pane.watermarkOptionsData, WATERMARK_PICK, host);
    const requestData = buildJobRequest({
      video,
      isPreview,
      outputPath,
      concatOptions,
      watermarkOptions,
      groups: {
        videoEffectsOptions: pane.videoEffectsOptionsData,
        videoSpeedOptions: pane.videoSpeedOptionsData,
        audioOptions: pane.audioOptionsData,
        scrollingTextOptions: pane.scrollingTextOptionsData,
        metadataOptions: pane.metadataOptionsData,
        randomScalingOptions: pane.randomScalingOptionsData,
      },
    });
    return host.invoke('execute_ffmpeg', { requestData });
  }

  // Resolves with the number of outputs made when every output was made, or null when the
  // batch was stopped or failed. The selection, the count, the folder and the groups are read
  // afresh as the batch goes, so changes apply to the outputs that follow.
  async function generateVideos() {
    let made = 0;
    // Paths this batch gave out stay taken even where no file stands (any more), so that every
    // output is a file of its own.
    const givenOut = new Set();
    const isTaken = async (path) => givenOut.has(path) || (await host.exists(path));
    for (let source = 0; source < pane.selectVideos.length; source++) {
      const video = pane.selectVideos[source];
      for (let k = 1; k - 1 < pane.outputOptionsData.outputCount; k++) {
        if (!pane.processRunning) return null;
        let result;
        try {
          const outputPath = await freeOutputPath(await getOutputDir(), outputFileName(video.name, k), {
            isTaken,
            join: host.join,
          });
          givenOut.add(outputPath);
          host.emit('PROCESS', { pending: `Generating video: ${outputPath}` });
          result = await executeFFmpeg({ video, isPreview: false, outputPath });
        } catch (error) {
          await host.showMessage(`Error: ${failureText(error)}`);
          setProcessRunning(false);
          return null;
        }
        if (result.code !== 0) {
          // A stopped batch sees its killed FFmpeg fail; that is not worth a dialog.
          if (pane.processRunning) {
            await host.showMessage(`Generate video failed: ${result.stdout} ${result.stderr}`);
            setProcessRunning(false);
          }
          return null;
        }
        made += 1;
      }
    }
    return made;
  }

  async function startProcess() {
    setProcessRunning(true);
    const made = await generateVideos();
    setProcessRunning(false);
    if (made === null) return;
    const directory = await getOutputDir();
    host.emit('NOTIFY', {
      type: 'success',
      message: host.t('videosProcessedSuccess', { count: made, directory }),
      timeout: 8000,
    });
  }

  async function stopProcess() {
    setProcessRunning(false);
    try {
      await host.invoke('kill_process', { name: 'ffmpeg' });
    } catch (error) {
      console.error('kill_process failed:', error);
    }
  }

  async function generatePreview(video) {
    if (pane.processRunning) return;
    setProcessRunning(true);
    host.emit('PROCESS', { pending: host.t('generatingPreview') });
    try {
      const name = `preview_${video.name}`;
      // The preview lies in the work directory itself and replaces the last one of this source.
      const outputPath = await host.join(await host.appDataDir(), name);
      const result = await executeFFmpeg({ video, isPreview: true, outputPath });
      if (result.code !== 0) throw new Error(`FFmpeg exited with ${result.code}`);
      const entry = await host.loadVideoEntry({ name, path: outputPath });
      entry.previewPath = outputPath;
      host.emit('PREVIEW_VIDEO', entry);
      host.emit('NOTIFY', { type: 'success', message: host.t('previewReady'), timeout: 3000 });
    } catch (error) {
      console.error('Preview failed:', error);
      host.emit('PREVIEW_FAILED');
      host.emit('NOTIFY', { type: 'error', message: host.t('previewFailed'), timeout: 5000 });
    }
    setProcessRunning(false);
  }

  function optionsStatus() {
    const { outputDirectory, outputCount } = pane.outputOptionsData;
    const { adjustSpeed, speedMin, speedMax } = pane.videoSpeedOptionsData;
    return { outputDirectory, outputCount, adjustSpeed, speedMin, speedMax };
  }

  return {
    getOutputDir,
    executeFFmpeg,
    generateVideos,
    startProcess,
    stopProcess,
    generatePreview,
    optionsStatus,
  };
}
