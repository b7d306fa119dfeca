import { check, install, relaunch } from '../shell/updater.js';
import { ask, message } from '../shell/dialog.js';
import { emit } from '../shell/event.js';
import { arch, type as osType } from '../shell/os.js';
import { platformText } from './platform.js';
import { fetchLibraryIndex, offeredLibraries } from './library-index.js';
import { download_and_update_lib } from './package-step.js';
import { readText, storageKeys, writeText } from '../storage.js';

const showError = (text) => message(text, { title: 'Error', kind: 'error' });

// Resolves with true when the user accepted an application update (then the program relaunches).
async function offerApplicationUpdate(t) {
  const update = await check();
  if (!update) {
    console.log('No update available');
    return false;
  }
  console.log(`found update ${update.version} from ${update.date} with notes ${update.body}`);
  if (!(await ask(update.body ?? '', { title: t('updateConfirm') }))) return false;
  await install();
  await emit('SHUTDOWN');
  await relaunch();
  return true;
}

// The once-per-start maintenance: the application update, then the FFmpeg package.
// `dialog` drives the progress dialog: open(heading), setHeading(heading), close().
export async function check_update(force, { t, dialog }) {
  if (!force && readText(storageKeys.hasCheckedUpdate, '')) return;
  dialog.open('Checking update');

  try {
    if (await offerApplicationUpdate(t)) return;
  } catch (error) {
    console.error('Error checking for updates:', error);
    await showError('Check Update Error');
    dialog.close();
    return;
  }

  let reply;
  try {
    const platform = platformText(await osType(), await arch());
    reply = await fetchLibraryIndex(platform);
  } catch (error) {
    console.error(error);
    dialog.close();
    await showError('Check Update Error');
    return;
  }

  const libs = offeredLibraries(reply);
  if (!libs) {
    dialog.close();
    await showError('Failed to check for updates');
    return;
  }
  try {
    for (const entry of libs.filter((lib) => lib.name === 'ffmpeg')) {
      await download_and_update_lib(entry, storageKeys.ffmpeg, dialog);
    }
  } catch (error) {
    // The dialog stays open on its unpacking heading; the next start tries again.
    console.error(error);
    return;
  }
  dialog.close();
  writeText(storageKeys.hasCheckedUpdate, 'true');
}
