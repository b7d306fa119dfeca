// Bytes as megabytes with two decimals ("1.00MB"); nothing for an absent, empty or zero size.
export function formatSize(bytes) {
  if (bytes === undefined || bytes === null || bytes === '' || Number(bytes) === 0) return '';
  return `${(Number(bytes) / 1024 / 1024).toFixed(2)}MB`;
}

// Seconds as "HH:MM:SS" of a clock that wraps at 24 hours; fractions are dropped.
export function formatDuration(seconds) {
  if (seconds === undefined || seconds === null || seconds === '' || Number(seconds) === 0) return '';
  if (!Number.isFinite(Number(seconds))) return '';
  const time = new Date(Number(seconds) * 1000);
  const two = (value) => String(value).padStart(2, '0');
  return [time.getUTCHours(), time.getUTCMinutes(), time.getUTCSeconds()].map(two).join(':');
}
