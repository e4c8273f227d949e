// A vocabulary's value as a coloured tag.

import type { ReactNode } from 'react';
import { Tag } from 'antd';
import { vocabEntry, type Vocabulary, type VocabularyEntry } from '@/lib/vocabulary';
import { readable } from '@/lib/contrast';

interface Props {
  vocabulary: Vocabulary;
  value: string;
  /** Shown for a value the vocabulary does not know; without it the raw value, uncoloured. */
  fallback?: Omit<VocabularyEntry, 'value'>;
  icon?: ReactNode;
}

/** A value of a vocabulary as a coloured tag. */
export default function VocabTag({ vocabulary, value, fallback, icon }: Props) {
  const entry = vocabEntry(vocabulary, value) ?? fallback;
  return (
    <Tag color={readable(entry?.color)} icon={icon}>
      {entry?.label ?? value}
    </Tag>
  );
}
