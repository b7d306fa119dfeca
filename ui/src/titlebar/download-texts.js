// The lines of the download dialog; null hides a line.

const MEBIBYTE = 1048576;
const KIBIBYTE = 1024;

export function sizesText({ transfered, filesize }) {
  if (!(filesize > 0)) return null;
  return `${(transfered / MEBIBYTE).toFixed(2)}Mb / ${(filesize / MEBIBYTE).toFixed(2)}Mb`;
}

export function rateText({ transfer_rate }, label) {
  if (!(transfer_rate > 0)) return null;
  return `${label}: ${(transfer_rate / KIBIBYTE).toFixed(2)} KB/s`;
}

export function percentageText({ percentage }, label) {
  if (!(percentage > 0)) return null;
  return `${label}: ${percentage} %`;
}
