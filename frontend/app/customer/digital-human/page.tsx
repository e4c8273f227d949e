'use client';

import dynamic from 'next/dynamic';
import { useState } from 'react';
import { Button, Card, Tabs } from 'antd';
import { PlusOutlined } from '@ant-design/icons';
import PageContainer from '@/components/PageContainer';
import CloneTab from '@/components/humans/CloneTab';
import HumanFigures from '@/components/humans/HumanFigures';
import HumanTable from '@/components/humans/HumanTable';
import type { Playing } from '@/components/humans/MediaPlayer';
import { resolveMediaUrl } from '@/lib/config';
import { digitalHumansApi } from '@/lib/endpoints/digitalHumans';
import type { DigitalHuman, VideoClone, VoiceClone } from '@/lib/humans/labels';
import { saveVideo } from '@/lib/humans/saveVideo';
import { toast } from '@/lib/toast';
import { useListPage } from '@/lib/useListPage';

// Dialogs and drawers open later; they load after the page.
const HumanDialog = dynamic(() => import('@/components/humans/HumanDialog'), { ssr: false });
const VideoDialog = dynamic(() => import('@/components/humans/VideoDialog'), { ssr: false });
const VoiceDialog = dynamic(() => import('@/components/humans/VoiceDialog'), { ssr: false });
const MediaPlayer = dynamic(() => import('@/components/humans/MediaPlayer'), { ssr: false });
// The voice and video tabs are opened later than the first one.
const VoiceTable = dynamic(() => import('@/components/humans/VoiceTable'), { ssr: false });
const VideoTable = dynamic(() => import('@/components/humans/VideoTable'), { ssr: false });

type Dialog =
  | { kind: 'human'; human: DigitalHuman | null; key: number }
  | { kind: 'voice'; key: number }
  | { kind: 'video'; human: DigitalHuman | null; key: number }
  | null;

const NO_SORT = { field: 'id', order: 'descend' as const };

// The clone lists show empty when they cannot be read; the humans list keeps what it had and says so.
const loadHumans = async () => ({ rows: await digitalHumansApi.listHumans() });
const loadVoices = async () => ({ rows: await digitalHumansApi.listVoices().catch((): VoiceClone[] => []) });
const loadVideos = async () => ({ rows: await digitalHumansApi.listVideos().catch((): VideoClone[] => []) });

export default function DigitalHumanPage() {
  const humans = useListPage<DigitalHuman, null>({
    filters: null,
    sort: NO_SORT,
    reloadOn: [],
    load: loadHumans,
    onError: () => toast.error('加载数字人列表失败'),
  });
  const voices = useListPage<VoiceClone, null>({ address: false, filters: null, sort: NO_SORT, reloadOn: [], load: loadVoices });
  const videos = useListPage<VideoClone, null>({ address: false, filters: null, sort: NO_SORT, reloadOn: [], load: loadVideos });
  const [dialog, setDialog] = useState<Dialog>(null);
  const [playing, setPlaying] = useState<Playing>(null);

  const nextKey = () => Date.now();
  const closeDialog = () => setDialog(null);

  const remove = async (run: () => Promise<unknown>, reload: () => void) => {
    try {
      await run();
      toast.success('删除成功');
      reload();
    } catch {
      toast.error('删除失败');
    }
  };

  return (
    <PageContainer
      title="AI数字人中心"
      description="创建专属数字人形象、克隆声音、生成数字人视频，打造独特的AI品牌形象"
      breadcrumb={[{ title: 'AI数字人中心' }]}
      loading={!(humans.loaded && voices.loaded && videos.loaded)}
      skeletonType="table"
    >
      <Tabs
        items={[
          {
            key: 'humans',
            label: '数字人形象',
            children: (
              <>
                <HumanFigures humans={humans.rows} voices={voices.rows} videos={videos.rows} />
                <Card
                  title="数字人"
                  extra={
                    <Button type="primary" icon={<PlusOutlined />} onClick={() => setDialog({ kind: 'human', human: null, key: nextKey() })}>
                      创建数字人
                    </Button>
                  }
                >
                  <HumanTable
                    humans={humans.rows}
                    onVideo={(h) => setDialog({ kind: 'video', human: h, key: nextKey() })}
                    onEdit={(h) => setDialog({ kind: 'human', human: h, key: nextKey() })}
                  />
                </Card>
              </>
            ),
          },
          {
            key: 'voices',
            label: '声音克隆',
            children: (
              <CloneTab
                message="声音克隆功能"
                description="上传您的声音样本，系统将学习并生成您专属的AI声音模型。支持中文、英文等多种语言。"
                addLabel="创建声音克隆"
                onAdd={() => setDialog({ kind: 'voice', key: nextKey() })}
              >
                <VoiceTable
                  voices={voices.rows}
                  onListen={(v) => setPlaying({ kind: 'audio', title: v.name, url: resolveMediaUrl(v.sampleUrl ?? '') })}
                  onRemove={(v) => remove(() => digitalHumansApi.deleteVoice(v.id), voices.reload)}
                />
              </CloneTab>
            ),
          },
          {
            key: 'videos',
            label: '视频克隆',
            children: (
              <CloneTab
                message="视频克隆功能"
                description="支持数字人视频生成、照片说话（talking photo）、唇形同步（lip sync）等多种视频生成能力。"
                addLabel="创建视频克隆"
                onAdd={() => setDialog({ kind: 'video', human: null, key: nextKey() })}
              >
                <VideoTable
                  videos={videos.rows}
                  onPreview={(v) => setPlaying({ kind: 'video', title: v.name, url: resolveMediaUrl(v.videoUrl ?? '') })}
                  onSave={(v) => void saveVideo(v)}
                  onRemove={(v) => remove(() => digitalHumansApi.deleteVideo(v.id), videos.reload)}
                />
              </CloneTab>
            ),
          },
        ]}
      />

      {dialog?.kind === 'human' ? (
        <HumanDialog
          key={dialog.key}
          human={dialog.human}
          onClose={closeDialog}
          onSaved={() => {
            closeDialog();
            humans.reload();
          }}
        />
      ) : null}
      {dialog?.kind === 'voice' ? (
        <VoiceDialog
          key={dialog.key}
          onClose={closeDialog}
          onSaved={() => {
            closeDialog();
            voices.reload();
          }}
        />
      ) : null}
      {dialog?.kind === 'video' ? (
        <VideoDialog
          key={dialog.key}
          human={dialog.human}
          onClose={closeDialog}
          onSaved={() => {
            closeDialog();
            videos.reload();
            if (dialog.human) humans.reload();
          }}
        />
      ) : null}
      <MediaPlayer playing={playing} onClose={() => setPlaying(null)} />
    </PageContainer>
  );
}
