'use client';

// The content factory's form for one content type.

import { useEffect, useState } from 'react';
import { Button, Card, Divider, Form, Input, InputNumber, Radio, Select, Tag, Tooltip, Typography } from 'antd';
import type { FormInstance } from 'antd';
import { QuestionCircleOutlined, ThunderboltOutlined } from '@ant-design/icons';
import {
  BANNER_STYLE_OPTIONS,
  BGM_OPTIONS,
  IMAGE_SIZE_OPTIONS,
  MODE_TOOLTIP,
  OVERLAY_OPTIONS,
  STYLE_OPTIONS,
  SUBTITLE_OPTIONS,
  VIDEO_SIZE_OPTIONS,
  VOICEOVER_OPTIONS,
  contentType,
  creationTips,
  descriptionLabel,
  requiredMessage,
  type ContentCategory,
  type ExtraField,
  type FactoryFile,
  type FactoryValues,
} from '@/lib/factory/contentTypes';
import FactoryIcon from './FactoryIcon';
import MaterialPicker from './MaterialPicker';
import * as palette from '@/lib/palette';

interface Props {
  category: ContentCategory;
  form: FormInstance<FactoryValues>;
  initialValues: FactoryValues;
  files: FactoryFile[];
  onFiles: (files: FactoryFile[]) => void;
  busy: boolean;
  onSubmit: (values: FactoryValues) => void;
}

// Form.Item hands its value and change handler to this control; they go on to the input.
function ExtraInput({ field, ...control }: { field: ExtraField; value?: unknown; onChange?: (value: unknown) => void }) {
  const props = control as Record<string, unknown>;
  if (field.type === 'textarea') return <Input.TextArea rows={2} placeholder={field.placeholder} {...props} />;
  if (field.type === 'select' || field.type === 'multiSelect') {
    return (
      <Select
        allowClear
        mode={field.type === 'multiSelect' ? 'multiple' : undefined}
        placeholder={field.placeholder}
        options={field.options}
        {...props}
      />
    );
  }
  return <Input placeholder={field.placeholder} {...props} />;
}

function TipsPanel({ category }: { category: string }) {
  const tips = creationTips(category);
  if (!tips) return null;
  return (
    <div style={{ background: palette.panelCode, borderRadius: 8, padding: 12, marginBottom: 16 }} data-testid="creation-tips">
      <div style={{ marginBottom: 6 }}>
        场景：
        {tips.scenarios.map((s) => (
          <Tag key={s} color="blue" style={{ marginBottom: 4 }}>
            {s}
          </Tag>
        ))}
      </div>
      <div style={{ marginBottom: 6 }}>
        平台：
        {tips.platforms.map((p) => (
          <Tag key={p} color="cyan">
            {p}
          </Tag>
        ))}
      </div>
      <div>禁忌：{tips.taboos.join('；')}</div>
    </div>
  );
}

export default function FactoryForm({ category, form, initialValues, files, onFiles, busy, onSubmit }: Props) {
  const type = contentType(category)!;
  const [tipsOpen, setTipsOpen] = useState(false);
  // The page's form instance outlives each opening: start it from this opening's values.
  useEffect(() => {
    form.resetFields();
    form.setFieldsValue(initialValues as Parameters<typeof form.setFieldsValue>[0]);
  }, [form, initialValues]);
  const video = type.type === 'video';
  const descLabel = descriptionLabel(category);

  return (
    <Card style={{ maxWidth: 800 }} data-testid="factory-form">
      <div style={{ display: 'flex', gap: 12, alignItems: 'center', marginBottom: 8 }}>
        <FactoryIcon icon={type.icon} color={type.color} size={40} />
        <div>
          <Typography.Title level={4} style={{ margin: 0 }}>
            {type.label}
          </Typography.Title>
          <Typography.Text type="secondary">{type.description}</Typography.Text>
        </div>
      </div>
      <Typography.Link onClick={() => setTipsOpen((o) => !o)} style={{ display: 'inline-block', marginBottom: 12 }}>
        {tipsOpen ? '收起创作提示 ▲' : '展开创作提示 ▼'}
      </Typography.Link>
      {tipsOpen ? <TipsPanel category={category} /> : null}

      <Form form={form} layout="vertical" initialValues={initialValues} onFinish={onSubmit} disabled={busy}>
        <Form.Item name="description" label={descLabel} rules={[{ required: true, message: '请输入描述内容' }]}>
          <Input.TextArea rows={3} placeholder={`请描述你想要生成的${descLabel}内容...`} />
        </Form.Item>

        {type.needUpload ? (
          <Form.Item label="上传素材">
            <MaterialPicker files={files} onChange={onFiles} />
          </Form.Item>
        ) : null}

        {type.needImageUrl ? (
          <Form.Item
            name="imageUrl"
            label="人物照片URL"
            rules={[
              { required: true, message: '请输入可公网访问的人物照片URL' },
              { type: 'url', message: '请输入可公网访问的人物照片URL' },
            ]}
          >
            <Input placeholder="https://..." />
          </Form.Item>
        ) : null}

        {type.needWordCount ? (
          <Form.Item name="wordCount" label="字数限制">
            <InputNumber min={50} max={2000} style={{ width: 200 }} />
          </Form.Item>
        ) : null}
        {type.needSize ? (
          <Form.Item name="size" label="输出尺寸">
            <Select options={video ? VIDEO_SIZE_OPTIONS : IMAGE_SIZE_OPTIONS} style={{ maxWidth: 320 }} />
          </Form.Item>
        ) : null}
        {type.needDuration ? (
          <Form.Item name="duration" label="视频时长（秒）">
            <InputNumber min={5} max={180} style={{ width: 200 }} />
          </Form.Item>
        ) : null}

        {video ? (
          <>
            <Form.Item name="voiceover" label="配音">
              <Select options={VOICEOVER_OPTIONS.map(({ value, label }) => ({ value, label }))} style={{ maxWidth: 320 }} />
            </Form.Item>
            <Form.Item name="subtitle" label="字幕">
              <Select options={SUBTITLE_OPTIONS} style={{ maxWidth: 320 }} />
            </Form.Item>
            <Form.Item name="bgm" label="背景音乐">
              <Select options={BGM_OPTIONS} style={{ maxWidth: 320 }} />
            </Form.Item>
            <Form.Item name="overlayBanners" label="横幅/贴片">
              <Select
                mode="multiple"
                allowClear
                maxTagCount={2}
                placeholder="请选择横幅/贴片"
                options={OVERLAY_OPTIONS.map(({ value, label }) => ({ value, label }))}
              />
            </Form.Item>
            <Form.Item name="bannerStyle" label="横幅视觉样式">
              <Select
                allowClear
                placeholder="自动推荐（按视频内容智能匹配）"
                options={BANNER_STYLE_OPTIONS.map(({ value, label }) => ({ value, label }))}
                style={{ maxWidth: 360 }}
              />
            </Form.Item>
          </>
        ) : null}

        {type.extraFields.length ? (
          <>
            <Divider orientation="left" plain>
              本功能专属需求
            </Divider>
            {type.extraFields.map((f) => (
              <Form.Item
                key={f.name}
                name={f.name}
                label={f.label}
                rules={f.required ? [{ required: true, message: requiredMessage(f) }] : undefined}
              >
                <ExtraInput field={f} />
              </Form.Item>
            ))}
          </>
        ) : null}

        <Form.Item name="style" label="风格">
          <Select options={STYLE_OPTIONS} style={{ maxWidth: 320 }} />
        </Form.Item>
        <Form.Item name="requirements" label="额外要求">
          <Input.TextArea rows={2} placeholder="选填" />
        </Form.Item>
        <Form.Item name="count" label="生成数量">
          <InputNumber min={1} max={10} style={{ width: 200 }} />
        </Form.Item>
        <Form.Item
          name="mode"
          label={
            <span>
              生成模式{' '}
              <Tooltip title={MODE_TOOLTIP}>
                <QuestionCircleOutlined />
              </Tooltip>
            </span>
          }
        >
          <Radio.Group
            optionType="button"
            options={[
              { value: 'full', label: '完整生成' },
              { value: 'script', label: '仅生成脚本' },
            ]}
          />
        </Form.Item>
        <Form.Item>
          <Button type="primary" htmlType="submit" size="large" icon={<ThunderboltOutlined />} loading={busy} disabled={false}>
            {busy ? 'AI正在生成...' : `开始生成${type.label}`}
          </Button>
        </Form.Item>
      </Form>
    </Card>
  );
}
