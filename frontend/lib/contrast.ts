// Colour contrast as WCAG measures it, and the nearest darker shade of a colour that reads
// at 4.5:1 against a background: for coloured text on white and for white text on a solid tag.

function channels(hex: string): [number, number, number] | null {
  const m = /^#([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(hex.trim());
  if (!m) return null;
  const h = m[1].length === 3 ? m[1].replace(/./g, (c) => c + c) : m[1];
  return [0, 2, 4].map((i) => parseInt(h.slice(i, i + 2), 16)) as [number, number, number];
}

function luminance([r, g, b]: [number, number, number]): number {
  const lin = (v: number) => {
    const s = v / 255;
    return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

/** Contrast ratio of two hex colours (1 to 21); NaN when one is not a hex colour. */
export function contrastRatio(a: string, b: string): number {
  const x = channels(a);
  const y = channels(b);
  if (!x || !y) return NaN;
  const [hi, lo] = [luminance(x), luminance(y)].sort((p, q) => q - p);
  return (hi + 0.05) / (lo + 0.05);
}

const hex2 = (v: number) => Math.round(v).toString(16).padStart(2, '0');

/**
 * `colour` itself when it reads at `ratio` against `background`, else the lightest darker
 * shade of it that does. Names (antd's preset tag colours) are returned as they are: the
 * theme gives those their readable shades.
 */
export function readable<C extends string | undefined>(colour: C, background = '#ffffff', ratio = 4.5): C | string {
  if (colour === undefined) return colour;
  const c = channels(colour);
  if (!c || !(contrastRatio(colour, background) < ratio)) return colour;
  for (let step = 1; step <= 20; step++) {
    const k = 1 - step / 20;
    const shade = `#${c.map((v) => hex2(v * k)).join('')}`;
    if (contrastRatio(shade, background) >= ratio) return shade;
  }
  return '#000000';
}
