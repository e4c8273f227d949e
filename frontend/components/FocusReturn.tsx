'use client';

// Focus given back to the opener when a dialog or drawer closes.

import { useEffect } from 'react';

const LAYER = '.ant-modal-wrap, .ant-drawer, .ant-popover';

const gone = (el: Element) => !el.isConnected || el.getClientRects().length === 0;

/**
 * Gives the keyboard's focus back to what opened a dialog or drawer once it has closed.
 * antd does so for a dialog that stays mounted; pages that unmount theirs on close would
 * otherwise leave the focus on the page body. One listener for the whole site.
 */
export default function FocusReturn() {
  useEffect(() => {
    let outside: HTMLElement | null = null;
    let layer: Element | null = null;
    let opener: HTMLElement | null = null;

    const onFocusIn = (e: FocusEvent) => {
      const target = e.target instanceof HTMLElement ? e.target : null;
      if (!target) return;
      const inLayer = target.closest(LAYER);
      if (!inLayer) {
        outside = target;
        layer = null;
        opener = null;
      } else if (inLayer !== layer) {
        // A layer opened from another layer returns to where the focus was in that one.
        if (!layer) opener = outside;
        layer = inLayer;
      }
    };

    const observer = new MutationObserver(() => {
      if (!layer || !gone(layer)) return;
      const back = opener;
      layer = null;
      opener = null;
      const active = document.activeElement;
      if (back && back.isConnected && (!active || active === document.body)) back.focus();
    });

    document.addEventListener('focusin', onFocusIn);
    observer.observe(document.body, { childList: true, subtree: true, attributes: true, attributeFilter: ['style', 'class'] });
    return () => {
      document.removeEventListener('focusin', onFocusIn);
      observer.disconnect();
    };
  }, []);
  return null;
}
