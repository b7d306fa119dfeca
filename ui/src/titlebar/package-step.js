import { invoke } from '../shell/ipc.js';
import { exists } from '../shell/fs.js';
import { appDataDir } from '../shell/path.js';
import { message } from '../shell/dialog.js';
import { type as osType } from '../shell/os.js';
import { readText, writeText } from '../storage.js';
import { ffmpegExecutableName } from './platform.js';

export const UNZIP_HEADING = 'Uziping ffmpeg.zip';
const PROGRAMS = ['ffmpeg/bin/ffmpeg', 'ffmpeg/bin/ffprobe', 'ffmpeg/bin/ffplay'];
const SETTLE_MS = 3000;

// The stored text without its double quotes; "0" when nothing is stored.
export function storedVersion(storageKey) {
  return readText(storageKey, '0').replaceAll('"', '');
}

// Everything after the last "/", a query included.
export function archiveFileName(downloadUrl) {
  return downloadUrl.slice(downloadUrl.lastIndexOf('/') + 1);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Downloads the library's archive into tmp/ when it is missing or its version changed, and
// unpacks it into the work directory after a download or when FFmpeg is missing. A failed
// download is shown and ends the step; a failed unpacking call rejects (the caller stops there).
export async function download_and_update_lib(entry, storageKey, dialog) {
  dialog.setHeading(`Checking ${entry.name} update...`);
  const localVersion = storedVersion(storageKey);
  const fileName = archiveFileName(entry.downloadUrl);
  const appData = await appDataDir();
  const archivePath = appData + 'tmp/' + fileName;
  const archivePresent = await exists('tmp/' + fileName);
  console.log(
    `check_file_update: ${entry.name} localversion: ${localVersion} remoteVersion: ${entry.version}`,
  );

  let downloaded = false;
  if (!archivePresent || localVersion !== entry.version) {
    console.log(`downloading ${entry.name} from ${entry.downloadUrl} to ${archivePath}`);
    try {
      await invoke('download_file', { url: `${entry.downloadUrl}?t=${Date.now()}`, path: archivePath });
    } catch (error) {
      console.error(error);
      await message('Download Error', { title: 'Error', kind: 'error' });
      return;
    }
    downloaded = true;
  } else {
    console.log(`${entry.name} no need to update`);
  }
  writeText(storageKey, entry.version);

  const installed = await exists('ffmpeg/bin/' + ffmpegExecutableName(await osType()));
  if (!downloaded && installed) return;
  dialog.setHeading(UNZIP_HEADING);
  // No running FFmpeg may hold the programs about to be replaced.
  await invoke('kill_process', { name: 'ffmpeg' });
  await sleep(SETTLE_MS);
  await invoke('unzip_file', { zipPath: archivePath, destDir: appData });
  for (const path of PROGRAMS) {
    await invoke('grant_permission', { path });
  }
}
