'use client';

// A material's kind as an icon.

import { AppstoreOutlined, FileTextOutlined, PictureOutlined, VideoCameraOutlined } from '@ant-design/icons';
import type { CSSProperties } from 'react';
import { categoryOf, kindOf } from '@/lib/materials/rules';
import * as palette from '@/lib/palette';

/** The material's kind as an icon in its category colour. */
export default function CategoryIcon({ category, style }: { category: string; style?: CSSProperties }) {
  const color = categoryOf(category)?.color ?? palette.grey;
  const s = { color, ...style };
  switch (kindOf(category)) {
    case 'image':
      return <PictureOutlined style={s} />;
    case 'video':
      return <VideoCameraOutlined style={s} />;
    case 'mixed':
      return <AppstoreOutlined style={s} />;
    default:
      return <FileTextOutlined style={s} />;
  }
}
