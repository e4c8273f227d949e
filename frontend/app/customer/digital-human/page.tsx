'use client';

import { useCallback, useEffect, useState } from 'react';
import { Alert, Avatar, Button, Card, Col, Modal, Popconfirm, Progress, Row, Space, Statistic, Table, Tabs, Tag, Typography } from 'antd';
import type { ColumnsType } from 'antd/es/table';
import { ManOutlined, PlusOutlined, WomanOutlined } from '@ant-design/icons';
import dayjs from 'dayjs';
import PageContainer from '@/components/PageContainer';
import HumanDialog from '@/components/humans/HumanDialog';
import VoiceDialog from '@/components/humans/VoiceDialog';
import VideoDialog from '@/components/humans/VideoDialog';
import { resolveMediaUrl } from '@/lib/config';
import { digitalHumansApi } from '@/lib/endpoints/digitalHumans';
import {
  humanState,
  LANGUAGE_LABELS,
  styleLabel,
  videoState,
  videoTypeLabel,
  voiceLabel,
  voiceState,
  type DigitalHuman,
  type VideoClone,
  type VoiceClone,
} from '@/lib/humans/labels';
import { toast } from '@/lib/toast';
import { palette } from '@/lib/theme';

type Dialog =
  | { kind: 'human'; human: DigitalHuman | null; key: number }
  | { kind: 'voice'; key: number }
  | { kind: 'video'; human: DigitalHuman | null; key: number }
  | null;

type Playing = { kind: 'audio' | 'video'; title: string; url: string } | null;

const GENDER_TAG: Record<string, { text: string; color: string }> = {
  female: { text: '女', color: 'magenta' },
  male: { text: '男', color: 'blue' },
};

function FailReason({ text }: { text?: string | null }) {
  if (!text) return null;
  return (
    <Typography.Text type="danger" style={{ display: 'block', fontSize: 12, maxWidth: 320 }} className="clone-fail-reason">
      {text}
    </Typography.Text>
  );
}

// Saves a finished video under its own name; an address the browser may not read is opened instead.
async function saveVideo(video: VideoClone) {
  const url = resolveMediaUrl(video.videoUrl ?? '');
  try {
    const response = await fetch(url);
    if (!response.ok) throw new Error(String(response.status));
    const blob = await response.blob();
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = `${video.name}.mp4`;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  } catch {
    window.open(url, '_blank', 'noopener');
  }
}

export default function DigitalHumanPage() {
  const [humans, setHumans] = useState<DigitalHuman[]>([]);
  const [voices, setVoices] = useState<VoiceClone[]>([]);
  const [videos, setVideos] = useState<VideoClone[]>([]);
  const [loading, setLoading] = useState(true);
  const [dialog, setDialog] = useState<Dialog>(null);
  const [playing, setPlaying] = useState<Playing>(null);

  const loadHumans = useCallback(async () => {
    try {
      setHumans(await digitalHumansApi.listHumans());
    } catch {
      toast.error('加载数字人列表失败');
    }
  }, []);
  const loadVoices = useCallback(async () => {
    try {
      setVoices(await digitalHumansApi.listVoices());
    } catch {
      setVoices([]);
    }
  }, []);
  const loadVideos = useCallback(async () => {
    try {
      setVideos(await digitalHumansApi.listVideos());
    } catch {
      setVideos([]);
    }
  }, []);

  useEffect(() => {
    void Promise.all([loadHumans(), loadVoices(), loadVideos()]).finally(() => setLoading(false));
  }, [loadHumans, loadVoices, loadVideos]);

  const open = (next: Exclude<Dialog, null>) => setDialog(next);
  const nextKey = () => Date.now();
  const closeDialog = () => setDialog(null);

  const removeVoice = async (id: number) => {
    try {
      await digitalHumansApi.deleteVoice(id);
      toast.success('删除成功');
      await loadVoices();
    } catch {
      toast.error('删除失败');
    }
  };
  const removeVideo = async (id: number) => {
    try {
      await digitalHumansApi.deleteVideo(id);
      toast.success('删除成功');
      await loadVideos();
    } catch {
      toast.error('删除失败');
    }
  };

  const humanColumns: ColumnsType<DigitalHuman> = [
    {
      title: '数字人',
      key: 'human',
      render: (_, h) => (
        <Space>
          {h.avatar ? (
            <Avatar size={48} src={resolveMediaUrl(h.avatar)} />
          ) : (
            <Avatar
              size={48}
              icon={h.gender === 'male' ? <ManOutlined /> : <WomanOutlined />}
              style={{
                background:
                  h.gender === 'male'
                    ? `linear-gradient(135deg, ${palette.primary}, ${palette.blueSoft})`
                    : `linear-gradient(135deg, ${palette.pink}, ${palette.pinkLight})`,
              }}
            />
          )}
          <span>{h.name}</span>
          {GENDER_TAG[h.gender] ? <Tag color={GENDER_TAG[h.gender].color}>{GENDER_TAG[h.gender].text}</Tag> : null}
        </Space>
      ),
    },
    { title: '风格', dataIndex: 'style', render: (v: string) => styleLabel(v) },
    { title: '音色', dataIndex: 'voice', render: (v: string) => voiceLabel(v) },
    {
      title: '状态',
      dataIndex: 'status',
      render: (v: string) => <Tag color={humanState(v).color}>{humanState(v).text}</Tag>,
    },
    { title: '使用次数', dataIndex: 'usageCount', render: (v: number) => `${v ?? 0} 次` },
    {
      title: '操作',
      key: 'actions',
      render: (_, h) => (
        <Space>
          <Button type="link" size="small" onClick={() => open({ kind: 'video', human: h, key: nextKey() })}>
            生成视频
          </Button>
          <Button type="link" size="small" onClick={() => open({ kind: 'human', human: h, key: nextKey() })}>
            编辑
          </Button>
        </Space>
      ),
    },
  ];

  const voiceColumns: ColumnsType<VoiceClone> = [
    {
      title: '声音名称',
      key: 'name',
      render: (_, v) => (
        <div>
          <div>{v.name}</div>
          <Typography.Text type="secondary" style={{ fontSize: 12 }}>
            {v.description || '-'}
          </Typography.Text>
        </div>
      ),
    },
    { title: '性别', dataIndex: 'gender', render: (g: string) => (g === 'male' ? '男' : g === 'female' ? '女' : g) },
    { title: '语言', dataIndex: 'language', render: (l: string) => LANGUAGE_LABELS[l] ?? l },
    {
      title: '状态',
      dataIndex: 'status',
      render: (s: string, v) => (
        <>
          <Tag color={voiceState(s).color}>{voiceState(s).text}</Tag>
          {s === 'failed' ? <FailReason text={v.failReason} /> : null}
        </>
      ),
    },
    {
      title: '操作',
      key: 'actions',
      render: (_, v) => (
        <Space>
          <Button
            type="link"
            size="small"
            disabled={v.status !== 'ready' || !v.sampleUrl}
            onClick={() => setPlaying({ kind: 'audio', title: v.name, url: resolveMediaUrl(v.sampleUrl ?? '') })}
          >
            试听
          </Button>
          <Popconfirm
            title="确认删除该声音克隆？"
            description="删除后无法恢复，确定继续吗？"
            okText="确认删除"
            okButtonProps={{ danger: true }}
            cancelText="取消"
            onConfirm={() => removeVoice(v.id)}
          >
            <Button type="link" size="small" danger>
              删除
            </Button>
          </Popconfirm>
        </Space>
      ),
    },
  ];

  const videoColumns: ColumnsType<VideoClone> = [
    {
      title: '视频名称',
      key: 'name',
      render: (_, v) => (
        <div>
          <div>{v.name}</div>
          <Typography.Text type="secondary" style={{ fontSize: 12 }}>
            {videoTypeLabel(v.type)}
          </Typography.Text>
        </div>
      ),
    },
    {
      title: '状态',
      dataIndex: 'status',
      render: (s: string, v) => (
        <Space direction="vertical" size={2}>
          <Tag color={videoState(s).color}>{videoState(s).text}</Tag>
          {s === 'processing' ? <Progress percent={v.progress ?? 0} size="small" style={{ width: 80 }} /> : null}
          {s === 'failed' ? <FailReason text={v.failReason} /> : null}
        </Space>
      ),
    },
    {
      title: '创建时间',
      dataIndex: 'createdAt',
      render: (t: string) => (t ? dayjs(t).format('YYYY-MM-DD') : '-'),
    },
    {
      title: '操作',
      key: 'actions',
      render: (_, v) => (
        <Space>
          {v.status === 'ready' && v.videoUrl ? (
            <>
              <Button
                type="link"
                size="small"
                onClick={() => setPlaying({ kind: 'video', title: v.name, url: resolveMediaUrl(v.videoUrl ?? '') })}
              >
                预览
              </Button>
              <Button type="link" size="small" onClick={() => void saveVideo(v)}>
                下载
              </Button>
            </>
          ) : null}
          <Popconfirm
            title="确认删除该视频克隆？"
            description="删除后无法恢复，确定继续吗？"
            okText="确认删除"
            okButtonProps={{ danger: true }}
            cancelText="取消"
            onConfirm={() => removeVideo(v.id)}
          >
            <Button type="link" size="small" danger>
              删除
            </Button>
          </Popconfirm>
        </Space>
      ),
    },
  ];

  const figures = [
    { title: '数字人总数', value: humans.length },
    { title: '可用形象', value: humans.filter((h) => h.status === 'active').length, color: palette.green },
    { title: '声音克隆', value: voices.length },
    { title: '视频克隆', value: videos.filter((v) => v.status === 'ready').length },
  ];

  return (
    <PageContainer
      title="AI数字人中心"
      description="创建专属数字人形象、克隆声音、生成数字人视频，打造独特的AI品牌形象"
      breadcrumb={[{ title: 'AI数字人中心' }]}
      loading={loading}
      skeletonType="table"
    >
      <Tabs
        items={[
          {
            key: 'humans',
            label: '数字人形象',
            children: (
              <>
                <Row gutter={16} style={{ marginBottom: 16 }}>
                  {figures.map((f) => (
                    <Col key={f.title} xs={12} md={6}>
                      <Card>
                        <Statistic title={f.title} value={f.value} valueStyle={f.color ? { color: f.color } : undefined} />
                      </Card>
                    </Col>
                  ))}
                </Row>
                <Card
                  title="数字人"
                  extra={
                    <Button type="primary" icon={<PlusOutlined />} onClick={() => open({ kind: 'human', human: null, key: nextKey() })}>
                      创建数字人
                    </Button>
                  }
                >
                  <Table rowKey="id" columns={humanColumns} dataSource={humans} pagination={false} />
                </Card>
              </>
            ),
          },
          {
            key: 'voices',
            label: '声音克隆',
            children: (
              <>
                <Alert
                  type="info"
                  showIcon
                  style={{ marginBottom: 16 }}
                  message="声音克隆功能"
                  description="上传您的声音样本，系统将学习并生成您专属的AI声音模型。支持中文、英文等多种语言。"
                />
                <Card
                  extra={
                    <Button type="primary" icon={<PlusOutlined />} onClick={() => open({ kind: 'voice', key: nextKey() })}>
                      创建声音克隆
                    </Button>
                  }
                >
                  <Table rowKey="id" columns={voiceColumns} dataSource={voices} pagination={{ pageSize: 5 }} />
                </Card>
              </>
            ),
          },
          {
            key: 'videos',
            label: '视频克隆',
            children: (
              <>
                <Alert
                  type="info"
                  showIcon
                  style={{ marginBottom: 16 }}
                  message="视频克隆功能"
                  description="支持数字人视频生成、照片说话（talking photo）、唇形同步（lip sync）等多种视频生成能力。"
                />
                <Card
                  extra={
                    <Button type="primary" icon={<PlusOutlined />} onClick={() => open({ kind: 'video', human: null, key: nextKey() })}>
                      创建视频克隆
                    </Button>
                  }
                >
                  <Table rowKey="id" columns={videoColumns} dataSource={videos} pagination={{ pageSize: 5 }} />
                </Card>
              </>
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
            void loadHumans();
          }}
        />
      ) : null}
      {dialog?.kind === 'voice' ? (
        <VoiceDialog
          key={dialog.key}
          onClose={closeDialog}
          onSaved={() => {
            closeDialog();
            void loadVoices();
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
            void loadVideos();
            if (dialog.human) void loadHumans();
          }}
        />
      ) : null}

      <Modal open={!!playing} title={playing ? `${playing.kind === 'audio' ? '试听' : '预览'}：${playing.title}` : ''} footer={null} onCancel={() => setPlaying(null)} destroyOnClose width={playing?.kind === 'video' ? 760 : 420}>
        {playing?.kind === 'audio' ? <audio src={playing.url} controls autoPlay style={{ width: '100%' }} /> : null}
        {playing?.kind === 'video' ? <video src={playing.url} controls autoPlay style={{ width: '100%' }} /> : null}
      </Modal>
    </PageContainer>
  );
}
