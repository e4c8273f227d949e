'use client';

// A content type's icon tile.

import {
  BankOutlined,
  BookOutlined,
  CustomerServiceOutlined,
  EnvironmentOutlined,
  GiftOutlined,
  PictureOutlined,
  ReadOutlined,
  ScissorOutlined,
  ShopOutlined,
  SmileOutlined,
  UserOutlined,
  VideoCameraOutlined,
} from '@ant-design/icons';
import type { ComponentType } from 'react';
import * as palette from '@/lib/palette';

const ICONS: Record<string, ComponentType> = {
  book: BookOutlined,
  picture: PictureOutlined,
  shop: ShopOutlined,
  video: VideoCameraOutlined,
  scissor: ScissorOutlined,
  bank: BankOutlined,
  gift: GiftOutlined,
  environment: EnvironmentOutlined,
  smile: SmileOutlined,
  user: UserOutlined,
  'customer-service': CustomerServiceOutlined,
  read: ReadOutlined,
};

/** The type's icon on a gradient tile in its colour. */
export default function FactoryIcon({ icon, color, size = 48 }: { icon: string; color: string; size?: number }) {
  const Icon = ICONS[icon] ?? BookOutlined;
  return (
    <span
      aria-hidden
      style={{
        display: 'inline-flex',
        alignItems: 'center',
        justifyContent: 'center',
        width: size,
        height: size,
        borderRadius: size / 4,
        background: `linear-gradient(135deg, ${color}, ${color}99)`,
        color: palette.white,
        fontSize: size / 2,
        flex: 'none',
      }}
    >
      <Icon />
    </span>
  );
}
