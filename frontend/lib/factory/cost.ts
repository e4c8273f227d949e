/** Estimated cost of a run's output: characters ÷ 2 as tokens at ¥1.2 per million. */
export function costEstimate(characters: number): string {
  const tokens = Math.ceil(Math.max(0, characters) / 2);
  const yuan = (tokens / 1_000_000) * 1.2;
  return yuan < 0.001 ? '' : `估算成本 ≈ ¥${yuan.toFixed(4)}`;
}
