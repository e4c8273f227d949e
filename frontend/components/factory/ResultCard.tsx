'use client';

// A finished run's result, to copy, save or compose.

import { useEffect, useRef, useState } from 'react';
import { reveal } from '@/lib/factory/reveal';
import { Button, Card, Image, Space, Tag, Typography } from 'antd';
import { CopyOutlined, DownloadOutlined, FolderOpenOutlined, SaveOutlined } from '@ant-design/icons';
import { joinTexts, materialRecord, materialTitle } from '@/lib/factory/collect';
import { saveMaterial } from '@/lib/factory/calls';
import { loadPending, savePending, withoutPending } from '@/lib/factory/history';
import type { FactoryValues } from '@/lib/factory/contentTypes';
import type { RunResult } from '@/lib/factory/run';
import { canReveal, revealItemInDir } from '@/lib/desktop/host';
import { resolveMediaUrl } from '@/lib/config';
import { saveFile, saveMedia } from '@/lib/materials/download';
import { toast } from '@/lib/toast';
import * as palette from '@/lib/palette';

interface Props {
  category: string;
  label: string;
  result: RunResult;
  values: () => FactoryValues;
  onSaved: () => void;
}

function AiTag() {
  return (
    <Tag color="purple" style={{ position: 'absolute', top: 8, right: 0, zIndex: 1, pointerEvents: 'none' }}>
      LumoraAI生成
    </Tag>
  );
}

export default function ResultCard({ category, label, result, values, onSaved }: Props) {
  const [saving, setSaving] = useState(false);
  const [downloading, setDownloading] = useState(false);
  const text = joinTexts(result.texts);
  const revealable = canReveal();
  const ref = useRef<HTMLDivElement>(null);
  useEffect(() => {
    reveal(ref.current, 'start');
  }, []);

  const save = async () => {
    if (result.saved) return;
    setSaving(true);
    try {
      const record = materialRecord(category, materialTitle(values(), label), label, result);
      await saveMaterial(record);
      // A record the run could not save waits in the pending list; saved now, it leaves it.
      savePending(withoutPending(loadPending(), record));
      onSaved();
      toast.success('已保存到内容中心');
    } catch {
      toast.error('保存失败，请重试');
    } finally {
      setSaving(false);
    }
  };

  const copy = async () => {
    try {
      await navigator.clipboard.writeText(text);
      toast.success('已复制');
    } catch {
      toast.error('复制失败，请手动选择文本复制');
    }
  };

  // Pictures and videos are saved as files with their own extension; otherwise the text.
  const download = async () => {
    const media = [...result.images, ...result.videos.filter((v) => !result.localVideos?.includes(v))];
    const stamp = Date.now();
    if (!media.length) {
      await saveFile(new Blob([text], { type: 'text/plain;charset=utf-8' }), `${category}_${stamp}.txt`).catch(() => toast.error('下载失败，请稍后重试'));
      return;
    }
    setDownloading(true);
    let failed = 0;
    let saved = 0;
    for (const [i, url] of media.entries()) {
      try {
        if (await saveMedia(url, media.length === 1 ? `${category}_${stamp}` : `${category}_${stamp}_${i + 1}`)) saved += 1;
      } catch {
        failed += 1;
      }
    }
    setDownloading(false);
    if (failed) toast.error(`${failed} 个文件下载失败，请稍后重试`);
    else if (saved) toast.success('已下载');
  };

  return (
    <Card
      ref={ref}
      title="生成结果"
      style={{ marginTop: 16 }}
      data-testid="factory-result"
      extra={result.source ? <Tag color="blue">{result.model ? `${result.source} · ${result.model}` : result.source}</Tag> : null}
    >
      {result.images.length ? (
        <Image.PreviewGroup>
          <div
            style={{ display: 'grid', gridTemplateColumns: result.images.length === 1 ? '1fr' : '1fr 1fr', gap: 12, marginBottom: 16 }}
          >
            {result.images.map((url) => (
              <div key={url} style={{ position: 'relative' }} data-testid="result-image">
                <AiTag />
                <Image src={resolveMediaUrl(url)} alt="AI生成图片" width="100%" />
              </div>
            ))}
          </div>
        </Image.PreviewGroup>
      ) : null}
      {result.videos.map((url) => (
        <div key={url} style={{ position: 'relative', marginBottom: 16 }} data-testid="result-video">
          <AiTag />
          <video src={resolveMediaUrl(url)} controls style={{ width: '100%', maxHeight: 420, background: palette.black }} />
        </div>
      ))}
      {result.localPath ? (
        <Space style={{ marginBottom: 16 }} wrap data-testid="result-local-path">
          <Typography.Text type="secondary" copyable>
            {result.localPath}
          </Typography.Text>
          {revealable ? (
            <Button size="small" icon={<FolderOpenOutlined />} onClick={() => revealItemInDir(result.localPath!).catch(() => undefined)}>
              在文件夹中显示
            </Button>
          ) : null}
        </Space>
      ) : null}
      {text ? (
        <div
          data-testid="result-text"
          style={{ whiteSpace: 'pre-wrap', maxHeight: 500, overflowY: 'auto', background: palette.panelLight, padding: 12, borderRadius: 6 }}
        >
          {text}
        </div>
      ) : null}
      <Space style={{ marginTop: 16 }} wrap>
        <Button type="primary" icon={<SaveOutlined />} loading={saving} onClick={save} disabled={result.saved} data-testid="result-save">
          {result.saved ? '已保存到内容中心' : '保存到内容中心'}
        </Button>
        <Button icon={<CopyOutlined />} onClick={copy} disabled={!text}>
          复制文案
        </Button>
        <Button icon={<DownloadOutlined />} onClick={() => void download()} loading={downloading} data-testid="result-download">
          下载
        </Button>
      </Space>
    </Card>
  );
}
