// Minutes and seconds of the player's clock; hours are dropped.
export function formatTime(seconds) {
  // A live or unknown length reads as Infinity or NaN in the player.
  if (!seconds || !Number.isFinite(Number(seconds))) return '00:00';
  return new Date(seconds * 1000).toISOString().slice(14, 19);
}
