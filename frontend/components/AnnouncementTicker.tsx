'use client';

// The scrolling line of published announcements in the shells' headers.

import { useEffect, useState } from 'react';
import { useReducedMotion } from '@/lib/useReducedMotion';
import apiClient from '@/lib/apiClient';
import { TICKER_SEPARATOR, tickerText, type TickerAnnouncement } from '@/lib/announcements';
import { useAuth } from './AuthProvider';
import * as palette from '@/lib/palette';

const REFRESH_MS = 60_000;

export default function AnnouncementTicker() {
  const [items, setItems] = useState<TickerAnnouncement[]>([]);
  const [hovered, setHovered] = useState(false);
  // Under reduced motion the line stands still (the first copy, cut at the edge).
  const still = useReducedMotion();
  // Announcements are for signed-in users; a visitor on a public page in the
  // shell (the help centre) would otherwise get a "not signed in" toast.
  const { user } = useAuth();
  const signedIn = !!user;

  useEffect(() => {
    if (!signedIn) {
      setItems([]);
      return;
    }
    let alive = true;
    const load = async () => {
      try {
        const body = await apiClient.get<{ success?: boolean; data?: unknown }>('/announcements', {
          params: { audience: 'all', limit: 5 },
        });
        if (!alive) return;
        setItems(body?.success === true && Array.isArray(body.data) ? (body.data as TickerAnnouncement[]) : []);
      } catch {
        if (alive) setItems([]);
      }
    };
    void load();
    const timer = setInterval(load, REFRESH_MS);
    return () => {
      alive = false;
      clearInterval(timer);
    };
  }, [signedIn]);

  if (items.length === 0) return null;
  const text = tickerText(items);
  const fade = `linear-gradient(90deg, transparent 0, ${palette.black} 48px, ${palette.black} calc(100% - 48px), transparent 100%)`;
  return (
    <div
      data-testid="announcement-ticker"
      data-moving={still || hovered ? 'no' : 'yes'}
      onMouseEnter={() => setHovered(true)}
      onMouseLeave={() => setHovered(false)}
      style={{ flex: 1, minWidth: 0, height: 56, overflow: 'hidden', position: 'relative', maskImage: fade, WebkitMaskImage: fade }}
    >
      <style>{'@keyframes lumora-ticker { from { transform: translateX(0); } to { transform: translateX(-50%); } }'}</style>
      <div
        style={{
          display: 'inline-block',
          whiteSpace: 'pre',
          lineHeight: '56px',
          color: palette.primary,
          fontSize: 14,
          fontWeight: 500,
          ...(still
            ? { maxWidth: '100%', overflow: 'hidden', textOverflow: 'ellipsis', verticalAlign: 'top' }
            : { animation: `lumora-ticker ${25 * items.length}s linear infinite`, animationPlayState: hovered ? 'paused' : 'running' }),
        }}
      >
        {still ? text.slice(0, text.length / 2 - TICKER_SEPARATOR.length / 2) : text}
      </div>
    </div>
  );
}
