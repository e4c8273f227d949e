// The layout of the legal texts: terms and privacy.

import type { ReactNode } from 'react';
import * as palette from '@/lib/palette';
import BackButton from '@/components/BackButton';

export interface LegalSection {
  title: string;
  paragraphs: string[];
}

/** A legal text (terms, privacy): title, effective date, preamble and numbered sections. */
export default function LegalDocument({ title, effective, preamble, sections }: { title: string; effective: string; preamble: ReactNode; sections: LegalSection[] }) {
  return (
    <article style={{ background: palette.white, borderRadius: 12, padding: '32px 40px', lineHeight: 1.8 }}>
      <BackButton />
      <h1 style={{ marginTop: 0 }}>{title}</h1>
      <p style={{ color: palette.textSecondary }}>{effective}</p>
      <p>{preamble}</p>
      {sections.map((s) => (
        <section key={s.title}>
          <h2 style={{ fontSize: 18 }}>{s.title}</h2>
          {s.paragraphs.map((p) => (
            <p key={p}>{p}</p>
          ))}
        </section>
      ))}
    </article>
  );
}
