// A source's thumbnail is its first frame drawn once into a canvas. The media element that decoded
// it is released right after, so that a listed source holds no media pipeline of the web view.

import { createTaskQueue } from './task-queue.js';

const GIVE_UP_MS = 15000;

// One capture at a time for the whole page, so that thumbnails hold at most one pipeline open.
export const thumbnailCaptures = createTaskQueue();

// The part of a frame that covers a box of the given size, centred, as object-fit: cover crops it.
export function coverCrop(frameWidth, frameHeight, width, height) {
  const scale = Math.max(width / frameWidth, height / frameHeight);
  const cropWidth = width / scale;
  const cropHeight = height / scale;
  return { x: (frameWidth - cropWidth) / 2, y: (frameHeight - cropHeight) / 2, width: cropWidth, height: cropHeight };
}

function drawFrame(video, canvas) {
  const context = canvas.getContext('2d');
  if (!context || !video.videoWidth || !video.videoHeight) return false;
  const ratio = window.devicePixelRatio || 1;
  canvas.width = Math.round(canvas.clientWidth * ratio);
  canvas.height = Math.round(canvas.clientHeight * ratio);
  const crop = coverCrop(video.videoWidth, video.videoHeight, canvas.width, canvas.height);
  context.drawImage(video, crop.x, crop.y, crop.width, crop.height, 0, 0, canvas.width, canvas.height);
  return true;
}

// Ends the element's media pipeline: without a source, load() drops the player.
function release(video) {
  video.removeAttribute('src');
  video.load();
}

// Resolves with true once the first frame of `url` is in `canvas`, false when it cannot be had.
export function captureFirstFrame(url, canvas, video = document.createElement('video')) {
  return new Promise((resolve) => {
    let settled = false;
    let giveUp;
    const finish = (draw) => {
      if (settled) return;
      settled = true;
      clearTimeout(giveUp);
      let drawn = false;
      try {
        drawn = draw();
      } catch (error) {
        console.error('Drawing a thumbnail failed:', error);
      }
      release(video);
      resolve(drawn);
    };
    video.addEventListener('loadeddata', () => finish(() => drawFrame(video, canvas)), { once: true });
    video.addEventListener('error', () => finish(() => false), { once: true });
    // A file the media stack never answers for must not hold up the thumbnails after it.
    giveUp = setTimeout(() => finish(() => false), GIVE_UP_MS);
    video.muted = true;
    video.preload = 'auto';
    video.src = url;
  });
}
