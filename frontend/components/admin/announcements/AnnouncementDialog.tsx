// The administrator's announcement editor.

import { useEffect } from 'react';
import { DatePicker, Form, Input, Modal, Select } from 'antd';
import dayjs, { type Dayjs } from 'dayjs';
import { useFormDialog } from '@/components/useFormDialog';
import { ANNOUNCEMENT_TARGETS, ANNOUNCEMENT_TYPES } from '@/lib/admin/system';
import { announcementsAdminApi, type AdminAnnouncement, type AnnouncementInput } from '@/lib/endpoints/adminSystem';
import { errorText } from '@/lib/errors';
import { toast } from '@/lib/toast';

interface Values {
  title: string;
  type: string;
  target: string;
  status: string;
  publishedAt?: Dayjs | null;
  content: string;
}

interface Props {
  /** The announcement being edited; null writes a new one. */
  editing: AdminAnnouncement | null;
  onClose: () => void;
  onSaved: () => void;
}

/** "发布公告" / "编辑公告"; a scheduled time goes out as an ISO time. */
export default function AnnouncementDialog({ editing, onClose, onSaved }: Props) {
  const [form] = Form.useForm<Values>();

  useEffect(() => {
    form.resetFields();
    form.setFieldsValue(
      editing
        ? {
            title: editing.title,
            type: editing.type,
            target: editing.target,
            status: editing.status,
            publishedAt: editing.publishedAt ? dayjs(editing.publishedAt) : null,
            content: editing.content,
          }
        : { type: 'info', target: 'all', status: 'draft', publishedAt: null },
    );
  }, [editing, form]);

  const { saving, confirm } = useFormDialog(form, async (values) => {
    const body: AnnouncementInput = {
      title: values.title.trim(),
      content: values.content.trim(),
      type: values.type,
      target: values.target,
      status: values.status,
    };
    if (values.publishedAt) body.publishedAt = values.publishedAt.toISOString();
    try {
      if (editing) {
        await announcementsAdminApi.update(editing.id, body);
        toast.success('更新成功');
      } else {
        await announcementsAdminApi.create(body);
        toast.success('创建成功');
      }
      onSaved();
      onClose();
    } catch (e) {
      toast.error(errorText(e, '操作失败'));
    }
  });

  return (
    <Modal
      open
      title={editing ? '编辑公告' : '发布公告'}
      okText="保存"
      cancelText="取消"
      width={600}
      confirmLoading={saving}
      onOk={() => void confirm()}
      onCancel={onClose}
      forceRender
    >
      <Form<Values> form={form} layout="vertical" name="admin-announcement">
        <Form.Item label="公告标题" name="title" rules={[{ required: true, whitespace: true, message: '请输入标题' }]}>
          <Input maxLength={100} placeholder="请输入标题" />
        </Form.Item>
        <div style={{ display: 'grid', gridTemplateColumns: '1fr 1fr 1fr', gap: 16 }}>
          <Form.Item label="类型" name="type">
            <Select options={ANNOUNCEMENT_TYPES.map((t) => ({ value: t.value, label: t.label }))} />
          </Form.Item>
          <Form.Item label="目标" name="target">
            <Select options={ANNOUNCEMENT_TARGETS.map((t) => ({ value: t.value, label: t.description }))} />
          </Form.Item>
          <Form.Item label="状态" name="status">
            <Select
              options={[
                { value: 'draft', label: '保存为草稿' },
                { value: 'published', label: '立即发布' },
                // An archived one stays archived unless another state is chosen.
                ...(editing?.status === 'archived' ? [{ value: 'archived', label: '已归档' }] : []),
              ]}
            />
          </Form.Item>
        </div>
        <Form.Item label="定时发布时间（可选）" name="publishedAt">
          <DatePicker showTime style={{ width: '100%' }} placeholder="不填则使用创建时间" />
        </Form.Item>
        <Form.Item label="公告内容" name="content" rules={[{ required: true, whitespace: true, message: '请输入内容' }]}>
          <Input.TextArea rows={5} placeholder="请输入内容" />
        </Form.Item>
      </Form>
    </Modal>
  );
}
