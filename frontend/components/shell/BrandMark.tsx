// The product's logo and name.

import { useState } from 'react';
import { StarFilled } from '@ant-design/icons';
import * as palette from '@/lib/palette';

export const PRODUCT_NAME = 'Lumora AI';

const square = { width: 34, height: 34, display: 'flex', alignItems: 'center', justifyContent: 'center', flex: 'none' } as const;

/** The logo picture, or a round star mark when the picture cannot be loaded. */
function LogoPicture() {
  const [broken, setBroken] = useState(false);
  if (broken) {
    return (
      <div style={{ ...square, borderRadius: '50%', background: palette.violet, color: palette.white }}>
        <StarFilled />
      </div>
    );
  }
  // eslint-disable-next-line @next/next/no-img-element
  return <img src="/logo.png" alt="Lumora AI" width={34} height={34} style={{ flex: 'none', borderRadius: 8 }} onError={() => setBroken(true)} />;
}

/** The product's initial on a violet square. */
function LetterMark() {
  return <div style={{ ...square, borderRadius: 8, background: palette.violet, color: palette.white, fontWeight: 700 }}>{PRODUCT_NAME.charAt(0)}</div>;
}

interface Props {
  kind: 'logo' | 'letter';
  subtitle: string;
  collapsed: boolean;
  padding: string;
}

export default function BrandMark({ kind, subtitle, collapsed, padding }: Props) {
  return (
    <div style={{ display: 'flex', alignItems: 'center', gap: 10, padding, height: 64 }}>
      {kind === 'logo' ? <LogoPicture /> : <LetterMark />}
      {collapsed ? null : (
        <div style={{ lineHeight: 1.2, overflow: 'hidden', whiteSpace: 'nowrap' }}>
          <div style={{ color: palette.white, fontWeight: 600, fontSize: 16 }}>{PRODUCT_NAME}</div>
          <div style={{ color: palette.onDark, fontSize: 12 }}>{subtitle}</div>
        </div>
      )}
    </div>
  );
}
