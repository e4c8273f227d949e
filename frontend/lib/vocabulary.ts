// Closed sets of values with their label and tag colour (ticket states, categories, …).

export interface VocabularyEntry {
  value: string;
  label: string;
  description?: string;
  color?: string;
}

export type Vocabulary = readonly VocabularyEntry[];

export function vocabEntry(vocabulary: Vocabulary, value: string): VocabularyEntry | undefined {
  return vocabulary.find((v) => v.value === value);
}

/** The label from the first vocabulary that knows the value, else the value itself. */
export function vocabLabel(value: string, ...vocabularies: Vocabulary[]): string {
  for (const v of vocabularies) {
    const entry = vocabEntry(v, value);
    if (entry) return entry.label;
  }
  return value;
}

/** Select options of a vocabulary, after an optional "all" entry. */
export function vocabOptions(vocabulary: Vocabulary, all?: { value: string; label: string }) {
  const options = vocabulary.map((v) => ({ value: v.value, label: v.label }));
  return all ? [all, ...options] : options;
}
