'use client';

import { useCallback, useRef, useState } from 'react';
import dynamic from 'next/dynamic';
import { Button } from 'antd';
// The form hook alone: the form itself comes with a type.
import useForm from 'antd/es/form/hooks/useForm';
import { HistoryOutlined } from '@ant-design/icons';
import FeatureOff from '@/components/FeatureOff';
import PageContainer from '@/components/PageContainer';
import LandingGrid from '@/components/factory/LandingGrid';
import { useFactoryHistory } from '@/components/factory/useFactoryHistory';
import { loadRun, useFactoryRun } from '@/components/factory/useFactoryRun';
import {
  contentType,
  initialValues,
  isCategory,
  type ContentCategory,
  type FactoryFile,
  type FactoryValues,
} from '@/lib/factory/contentTypes';
import type { HistoryEntry } from '@/lib/factory/history';
import { fromHistoryContent } from '@/lib/factory/collect';

// The landing grid is the first view; the form, the engine behind it and the result parts come with a type.
const FactoryForm = dynamic(() => import('@/components/factory/FactoryForm'), { ssr: false });
const HistoryDrawer = dynamic(() => import('@/components/factory/HistoryDrawer'), { ssr: false });
const ResultCard = dynamic(() => import('@/components/factory/ResultCard'), { ssr: false });
const ViralCard = dynamic(() => import('@/components/factory/ViralCard'), { ssr: false });
const ComposeProgressCard = dynamic(() => import('@/components/factory/ComposeProgressCard'), { ssr: false });
const ComposeErrorAlert = dynamic(() => import('@/components/factory/ComposeErrorAlert'), { ssr: false });
const FactoryProgressCard = dynamic(() => import('@/components/factory/FactoryProgressCard'), { ssr: false });

const TITLE = 'AI创作工厂';
const DESCRIPTION = '通过文字、照片生成图文、视频等多种创意内容 — 支持腾讯云TokenHub + 阿里云百炼全部模型';

export default function AiFactoryPage() {
  const [form] = useForm<FactoryValues>();
  const [category, setCategory] = useState<ContentCategory | null>(null);
  const [files, setFiles] = useState<FactoryFile[]>([]);
  const [historyOpen, setHistoryOpen] = useState(false);
  const [formValues, setFormValues] = useState<FactoryValues>({});
  const [formKey, setFormKey] = useState(0);
  const filesRef = useRef<FactoryFile[]>([]);
  filesRef.current = files;
  const { off, history, add, remove } = useFactoryHistory();
  const run = useFactoryRun(add);
  const { busy, progress, status, startedAt, result, viral, compose, composeError, reset } = run;

  const openType = useCallback(
    (next: ContentCategory, values?: FactoryValues) => {
      reset();
      setFiles([]);
      // A fresh form per opening: its initial values are the type's defaults or a history entry's.
      setFormValues({ ...initialValues(next), ...(values ?? {}) });
      setFormKey((k) => k + 1);
      setCategory(next);
      void loadRun();
      // Fetched with the form, so the progress shows the moment a run starts.
      void import('@/components/factory/FactoryProgressCard');
    },
    [reset],
  );

  const applyEntry = (entry: HistoryEntry) => {
    if (!isCategory(entry.category) || contentType(entry.category)?.comingSoon) return;
    const { files: saved, ...values } = entry.config ?? {};
    openType(entry.category, values);
    if (Array.isArray(saved)) setFiles(saved as FactoryFile[]);
    const shown = fromHistoryContent(entry.content ?? '');
    reset(
      shown.text || shown.images.length || shown.videos.length
        ? { texts: shown.text ? [shown.text] : [], images: shown.images, videos: shown.videos, source: entry.provider, model: entry.model }
        : null,
    );
    setHistoryOpen(false);
  };

  const submit = (values: FactoryValues) => {
    if (!category) return;
    run.start(category, () => ({ ...initialValues(category), ...form.getFieldsValue(true), ...values, files: filesRef.current }));
  };

  const type = category ? contentType(category) : undefined;

  if (off) {
    return (
      <PageContainer title={TITLE} description={DESCRIPTION} breadcrumb={[{ title: TITLE }]}>
        <FeatureOff text={off} />
      </PageContainer>
    );
  }

  if (!category || !type) {
    return (
      <PageContainer
        title={TITLE}
        description={DESCRIPTION}
        breadcrumb={[{ title: TITLE }]}
        extra={
          <Button icon={<HistoryOutlined />} onClick={() => setHistoryOpen(true)}>
            历史记录
          </Button>
        }
      >
        <LandingGrid onPick={(c) => openType(c)} />
        <HistoryDrawer
          open={historyOpen}
          entries={history}
          onClose={() => setHistoryOpen(false)}
          onUse={applyEntry}
          onDelete={remove}
        />
      </PageContainer>
    );
  }

  return (
    <PageContainer
      title={type.label}
      description={type.label}
      breadcrumb={[{ title: TITLE, href: '/customer/ai-factory' }, { title: type.label }]}
    >
      <Button type="text" onClick={() => setCategory(null)} style={{ marginBottom: 12, paddingLeft: 0 }}>
        ← 返回功能列表
      </Button>
      <FactoryForm
        key={formKey}
        initialValues={formValues}
        category={category}
        form={form} files={files} onFiles={setFiles} busy={busy} onSubmit={submit} />
      {busy ? (
        <FactoryProgressCard
          percent={progress}
          status={status || `AI正在为您创作${type.label}，请稍候...`}
          startedAt={startedAt}
          onStop={run.stop}
          composition={compose ? <ComposeProgressCard state={compose} onStop={run.stop} /> : undefined}
        />
      ) : null}
      {composeError ? <ComposeErrorAlert failure={composeError} onClose={() => reset(result)} /> : null}
      {result && (result.texts.length || result.images.length || result.videos.length) ? (
        <ResultCard
          category={category}
          label={type.label}
          result={result}
          values={() => ({ ...form.getFieldsValue(true) })}
          onSaved={run.markSaved}
        />
      ) : null}
      {viral && !busy ? <ViralCard gene={viral} /> : null}
    </PageContainer>
  );
}
