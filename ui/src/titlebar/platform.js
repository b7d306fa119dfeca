// What the vendor's library index is told about this machine, and which FFmpeg program proves
// that the package is installed.

export function platformText(osType, arch) {
  if (osType === 'Darwin') return arch === 'aarch64' ? 'mac-arm' : 'mac-intel';
  if (osType === 'Linux') return 'linux';
  return 'windows';
}

export function ffmpegExecutableName(osType) {
  return /^windows/i.test(osType) ? 'ffmpeg.exe' : 'ffmpeg';
}
