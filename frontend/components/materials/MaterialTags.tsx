// A material's category and download tags.

import VocabTag from '@/components/VocabTag';
import { DOWNLOAD_STATES, downloadState, MATERIAL_CATEGORIES, type MaterialView } from '@/lib/materials/rules';

export function CategoryTag({ category }: { category: string }) {
  return <VocabTag vocabulary={MATERIAL_CATEGORIES} value={category} />;
}

export function DownloadTag({ m }: { m: MaterialView }) {
  return <VocabTag vocabulary={DOWNLOAD_STATES} value={downloadState(m)} />;
}
