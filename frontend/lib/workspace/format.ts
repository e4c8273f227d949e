// Number shapes shared by the workspace pages.

/** 0 or absent → "0"; ≥ 1,000,000 → millions with two decimals + "M"; ≥ 1,000 → thousands with one decimal + "K". */
export function shortNumber(value: number | null | undefined): string {
  if (!value) return '0';
  if (value >= 1_000_000) return `${(value / 1_000_000).toFixed(2)}M`;
  if (value >= 1_000) return `${(value / 1_000).toFixed(1)}K`;
  return String(value);
}

/** Chinese thousands separators: 12345 → "12,345". */
export function groupedNumber(value: number | null | undefined): string {
  return (value ?? 0).toLocaleString('zh-CN');
}
