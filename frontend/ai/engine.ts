// The page's one pipeline engine and the entry that runs a content type's pipeline.

import { createProviderMedia } from './media';
import { PipelineEngine, type PhaseListener, type PipelineResult } from './runner';

let pageEngine: PipelineEngine | null = null;

/** The page's engine, created on first use and kept while the page lives. */
export function getEngine(): PipelineEngine {
  pageEngine ??= new PipelineEngine({ media: createProviderMedia() });
  return pageEngine;
}

export function runPipeline(slug: string, requestText: string, presenterImage?: string, onPhase?: PhaseListener): Promise<PipelineResult> {
  return getEngine().runPipeline(slug, requestText, presenterImage, onPhase);
}
