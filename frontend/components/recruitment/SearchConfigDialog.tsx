'use client';

// The search configuration editor.

import { useEffect } from 'react';
import { Col, Form, Input, InputNumber, Modal, Row, Select, Switch } from 'antd';
import { useFormDialog } from '@/components/useFormDialog';
import { recruitmentApi, type SearchConfig, type SearchConfigFields } from '@/lib/endpoints/recruitment';
import { errorText } from '@/lib/errors';
import { CONFIG_EDUCATIONS, CONTACT_TEMPLATE_MAX, configPlatformOptions } from '@/lib/recruitment/rules';
import { toast } from '@/lib/toast';

interface Props {
  /** The configuration being edited; null for a new one. */
  config: SearchConfig | null;
  jobs: { value: string; label: string }[];
  onClose: () => void;
  onSaved: () => void;
}

type Values = Omit<SearchConfigFields, 'postId'> & { postId?: string };

const NEW: Partial<Values> = { education: '不限', autoContact: false };

const trimmed = (v?: string | null) => v?.trim() || '';

export default function SearchConfigDialog({ config, jobs, onClose, onSaved }: Props) {
  const [form] = Form.useForm<Values>();
  useEffect(() => {
    form.setFieldsValue(
      config
        ? {
            ...config,
            platform: config.platform || undefined,
            postId: config.postId === null || config.postId === undefined ? undefined : String(config.postId),
          }
        : NEW,
    );
  }, [config, form]);

  const { saving, confirm } = useFormDialog(form, async (v) => {
    const fields: SearchConfigFields = {
      platform: v.platform || '',
      postId: v.postId ? (/^\d+$/.test(v.postId) ? Number(v.postId) : v.postId) : null,
      keywords: trimmed(v.keywords),
      location: trimmed(v.location),
      education: v.education || '不限',
      experienceMin: v.experienceMin ?? null,
      experienceMax: v.experienceMax ?? null,
      salaryMin: v.salaryMin ?? null,
      skills: trimmed(v.skills),
      autoContact: !!v.autoContact,
      contactTemplate: trimmed(v.contactTemplate),
    };
    try {
      if (config) await recruitmentApi.updateConfig(config.id, fields);
      else await recruitmentApi.createConfig(fields);
      toast.success(config ? '配置更新成功' : '搜索配置创建成功');
      onClose();
      onSaved();
    } catch (e) {
      toast.error(errorText(e, '保存搜索配置失败'));
    }
  });

  return (
    <Modal
      open
      width={640}
      title={config ? '编辑搜索配置' : '新建搜索配置'}
      okText={config ? '保存' : '创建'}
      cancelText="取消"
      confirmLoading={saving}
      onOk={() => void confirm()}
      onCancel={onClose}
    >
      <Form form={form} layout="vertical" initialValues={NEW}>
        <Row gutter={16}>
          <Col span={12}>
            <Form.Item name="platform" label="搜索平台">
              <Select allowClear placeholder="全部平台" options={configPlatformOptions()} />
            </Form.Item>
          </Col>
          <Col span={12}>
            <Form.Item name="postId" label="关联岗位">
              <Select allowClear placeholder="不关联岗位" options={jobs} />
            </Form.Item>
          </Col>
        </Row>
        <Form.Item name="keywords" label="搜索关键词" rules={[{ required: true, whitespace: true, message: '请输入关键词' }]}>
          <Input placeholder="如：前端开发 React TypeScript" maxLength={200} />
        </Form.Item>
        <Row gutter={16}>
          <Col span={12}>
            <Form.Item name="location" label="地区">
              <Input placeholder="如：北京、上海" maxLength={50} />
            </Form.Item>
          </Col>
          <Col span={12}>
            <Form.Item name="education" label="学历">
              <Select options={CONFIG_EDUCATIONS.map((e) => ({ value: e, label: e }))} />
            </Form.Item>
          </Col>
        </Row>
        <Row gutter={16}>
          <Col span={8}>
            <Form.Item name="experienceMin" label="最低年限">
              <InputNumber min={0} max={99} precision={0} placeholder="0" style={{ width: '100%' }} />
            </Form.Item>
          </Col>
          <Col span={8}>
            <Form.Item
              name="experienceMax"
              label="最高年限"
              dependencies={['experienceMin']}
              rules={[
                ({ getFieldValue }) => ({
                  validator: (_, max?: number | null) => {
                    const min = getFieldValue('experienceMin') as number | null | undefined;
                    return typeof max === 'number' && typeof min === 'number' && max < min
                      ? Promise.reject(new Error('最高年限不能低于最低年限'))
                      : Promise.resolve();
                  },
                }),
              ]}
            >
              <InputNumber min={0} max={99} precision={0} placeholder="99" style={{ width: '100%' }} />
            </Form.Item>
          </Col>
          <Col span={8}>
            <Form.Item name="salaryMin" label="最低薪资 (K)">
              <InputNumber min={0} precision={0} placeholder="不限" style={{ width: '100%' }} />
            </Form.Item>
          </Col>
        </Row>
        <Form.Item name="skills" label="技能标签">
          <Input placeholder="逗号分隔，如：React,Node.js,Python" maxLength={200} />
        </Form.Item>
        <Form.Item name="autoContact" label="自动发送沟通" valuePropName="checked">
          <Switch checkedChildren="开" unCheckedChildren="关" />
        </Form.Item>
        <Form.Item name="contactTemplate" label="沟通模板">
          <Input.TextArea
            rows={3}
            maxLength={CONTACT_TEMPLATE_MAX}
            showCount
            placeholder="您好，我是某科技公司的招聘负责人，看到您的经历与我们正在招聘的岗位非常匹配，方便进一步沟通吗？"
          />
        </Form.Item>
      </Form>
    </Modal>
  );
}
