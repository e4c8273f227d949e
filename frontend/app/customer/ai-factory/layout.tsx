import type { Metadata } from 'next';
import type { ReactNode } from 'react';

// The page itself is a client component, so its title is set here.
export const metadata: Metadata = { title: 'AI创作工厂 - LumoraAI' };

export default function AiFactoryLayout({ children }: { children: ReactNode }) {
  return children;
}
