// The visible AI-generated label drawn onto generated images (no imports: the
// browser suite bundles this file alone).

/** Size and placement of the "AI生成" corner label for an image of the given width. */
export function badgeGeometry(width: number): { fontSize: number; paddingX: number; height: number; margin: number } {
  const fontSize = Math.max(18, Math.round(0.028 * width));
  return {
    fontSize,
    paddingX: Math.round(0.7 * fontSize),
    height: Math.round(1.9 * fontSize),
    margin: Math.max(14, Math.round(0.02 * width)),
  };
}

/** Draws the corner label onto the image; an image that cannot be drawn stays as it came. */
export async function markImage(url: string): Promise<{ url: string; marked: boolean }> {
  try {
    if (typeof document === 'undefined') return { url, marked: false };
    const res = await fetch(url);
    if (!res.ok) return { url, marked: false };
    const blob = await res.blob();
    const objectUrl = URL.createObjectURL(blob);
    try {
      const img = await new Promise<HTMLImageElement>((resolve, reject) => {
        const el = new Image();
        el.onload = () => resolve(el);
        el.onerror = () => reject(new Error('image'));
        el.src = objectUrl;
      });
      const w = img.naturalWidth;
      const h = img.naturalHeight;
      const canvas = document.createElement('canvas');
      canvas.width = w;
      canvas.height = h;
      const ctx = canvas.getContext('2d');
      if (!ctx || !w || !h) return { url, marked: false };
      ctx.drawImage(img, 0, 0);
      const g = badgeGeometry(w);
      ctx.font = `bold ${g.fontSize}px "PingFang SC", "Microsoft YaHei", sans-serif`;
      const labelW = ctx.measureText('AI生成').width + 2 * g.paddingX;
      const x = w - g.margin - labelW;
      const y = h - g.margin - g.height;
      const r = g.height / 2;
      ctx.fillStyle = 'rgba(0, 0, 0, 0.58)';
      ctx.beginPath();
      ctx.moveTo(x + r, y);
      ctx.arcTo(x + labelW, y, x + labelW, y + g.height, r);
      ctx.arcTo(x + labelW, y + g.height, x, y + g.height, r);
      ctx.arcTo(x, y + g.height, x, y, r);
      ctx.arcTo(x, y, x + labelW, y, r);
      ctx.closePath();
      ctx.fill();
      ctx.fillStyle = '#ffffff';
      ctx.textAlign = 'center';
      ctx.textBaseline = 'middle';
      ctx.fillText('AI生成', x + labelW / 2, y + g.height / 2 + 1);
      return { url: canvas.toDataURL('image/jpeg', 0.92), marked: true };
    } finally {
      URL.revokeObjectURL(objectUrl);
    }
  } catch {
    return { url, marked: false };
  }
}
