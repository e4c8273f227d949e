// Brings a card into view by scrolling only the pane that holds it: scrollIntoView would
// also move the fixed shell (its header and menu) out of place.
function scroller(el: HTMLElement): HTMLElement | null {
  for (let p = el.parentElement; p; p = p.parentElement) {
    const overflow = getComputedStyle(p).overflowY;
    if ((overflow === 'auto' || overflow === 'scroll') && p.scrollHeight > p.clientHeight) return p;
  }
  return null;
}

/** Scrolls `el`'s pane so that its top ('start') or its middle ('center') comes into view. */
export function reveal(el: HTMLElement | null, block: 'start' | 'center'): void {
  if (!el) return;
  const pane = scroller(el);
  const box = el.getBoundingClientRect();
  if (!pane) {
    const top = window.scrollY + box.top - (block === 'center' ? Math.max(0, (window.innerHeight - box.height) / 2) : 16);
    window.scrollTo({ top: Math.max(0, top), behavior: 'smooth' });
    return;
  }
  const frame = pane.getBoundingClientRect();
  // The shell's header may lie over the pane's top edge.
  const header = document.querySelector('header')?.getBoundingClientRect();
  const covered = header && header.bottom > frame.top && header.top <= frame.top ? header.bottom - frame.top : 0;
  const offset = box.top - frame.top;
  const lead = block === 'center' ? Math.max(covered, (pane.clientHeight - box.height) / 2) : covered + 16;
  pane.scrollTo({ top: Math.max(0, pane.scrollTop + offset - lead), behavior: 'smooth' });
}
