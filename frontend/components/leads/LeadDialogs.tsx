'use client';

// The lead's dialogs: detail, edit, follow-up. Each owns its form and its submit.
import { useEffect, useState } from 'react';
import { DatePicker, Descriptions, Form, Input, Modal, Select, Spin, Tag } from 'antd';
import type { Dayjs } from 'dayjs';
import VocabTag from '@/components/VocabTag';
import { useFormDialog } from '@/components/useFormDialog';
import { acquisitionApi, type Lead, type LeadFields } from '@/lib/endpoints/acquisition';
import { errorText } from '@/lib/errors';
import { LEAD_STATES, scoreColour } from '@/lib/leads/rules';
import { localTime } from '@/lib/leads/format';
import { toast } from '@/lib/toast';
import { vocabOptions } from '@/lib/vocabulary';
import { readable } from '@/lib/contrast';

export function LeadDetailDialog({ lead, onClose }: { lead: Lead | null; onClose: () => void }) {
  const [shown, setShown] = useState<Lead | null>(lead);
  const [loading, setLoading] = useState(false);
  useEffect(() => {
    setShown(lead);
    if (!lead) return;
    setLoading(true);
    acquisitionApi
      .lead(lead.id)
      .then((l) => setShown(l ?? lead), () => setShown(lead))
      .finally(() => setLoading(false));
  }, [lead]);
  return (
    <Modal open={!!lead} title="潜客详情" footer={null} onCancel={onClose} width={560}>
      <Spin spinning={loading}>
        {shown ? (
          <Descriptions column={1} bordered size="small">
            <Descriptions.Item label="姓名">{shown.name}</Descriptions.Item>
            <Descriptions.Item label="手机号">{shown.phone || '-'}</Descriptions.Item>
            <Descriptions.Item label="邮箱">{shown.email || '-'}</Descriptions.Item>
            <Descriptions.Item label="来源">{shown.source || '-'}</Descriptions.Item>
            <Descriptions.Item label="状态">
              <VocabTag vocabulary={LEAD_STATES} value={shown.status} />
            </Descriptions.Item>
            <Descriptions.Item label="AI评分">
              <Tag color={readable(scoreColour(shown.aiScore))}>{shown.aiScore ?? 0}</Tag>
            </Descriptions.Item>
            <Descriptions.Item label="AI质量">{shown.aiQuality || '-'}</Descriptions.Item>
            <Descriptions.Item label="关联任务">{shown.task?.title || '-'}</Descriptions.Item>
            <Descriptions.Item label="备注">{shown.notes || '-'}</Descriptions.Item>
            <Descriptions.Item label="创建时间">{localTime(shown.createdAt)}</Descriptions.Item>
            {shown.followups && shown.followups.length > 0 ? (
              <Descriptions.Item label="跟进记录">
                {shown.followups.map((f, i) => (
                  <div key={String(f.id ?? i)}>
                    {localTime(f.createdAt)}：{f.content}
                    {f.nextDate ? `（下次跟进 ${f.nextDate}）` : ''}
                  </div>
                ))}
              </Descriptions.Item>
            ) : null}
          </Descriptions>
        ) : null}
      </Spin>
    </Modal>
  );
}

export function LeadEditDialog({ lead, onClose, onSaved }: { lead: Lead | null; onClose: () => void; onSaved: () => void }) {
  const [form] = Form.useForm<LeadFields>();
  useEffect(() => {
    if (lead) form.setFieldsValue({ name: lead.name, phone: lead.phone, email: lead.email, status: lead.status, notes: lead.notes });
  }, [lead, form]);
  const { saving, confirm } = useFormDialog(form, async (v) => {
    if (!lead) return;
    try {
      await acquisitionApi.updateLead(lead.id, v);
      toast.success('潜客更新成功');
      onClose();
      onSaved();
    } catch (e) {
      toast.error(errorText(e, '潜客更新失败'));
    }
  });
  return (
    <Modal open={!!lead} title="编辑潜客" okText="保存" cancelText="取消" confirmLoading={saving} onOk={() => void confirm()} onCancel={onClose}>
      <Form form={form} layout="vertical">
        <Form.Item name="name" label="姓名" rules={[{ required: true, whitespace: true, message: '请输入姓名' }]}>
          <Input />
        </Form.Item>
        <Form.Item name="phone" label="手机号">
          <Input />
        </Form.Item>
        <Form.Item name="email" label="邮箱" rules={[{ type: 'email', message: '邮箱格式不正确' }]}>
          <Input />
        </Form.Item>
        <Form.Item name="status" label="状态">
          <Select options={vocabOptions(LEAD_STATES)} />
        </Form.Item>
        <Form.Item name="notes" label="备注">
          <Input.TextArea rows={3} />
        </Form.Item>
      </Form>
    </Modal>
  );
}

interface FollowUpValues {
  content: string;
  nextDate?: Dayjs;
}

export function FollowUpDialog({ lead, onClose, onSaved }: { lead: Lead | null; onClose: () => void; onSaved: () => void }) {
  const [form] = Form.useForm<FollowUpValues>();
  useEffect(() => {
    if (lead) form.resetFields();
  }, [lead, form]);
  const { saving, confirm } = useFormDialog(form, async (v) => {
    if (!lead) return;
    try {
      await acquisitionApi.addFollowUp(lead.id, { content: v.content.trim(), nextDate: v.nextDate?.format('YYYY-MM-DD') });
      toast.success('跟进记录已添加');
      onClose();
      onSaved();
    } catch (e) {
      toast.error(errorText(e, '添加跟进记录失败'));
    }
  });
  return (
    <Modal open={!!lead} title="添加跟进记录" okText="保存" cancelText="取消" confirmLoading={saving} onOk={() => void confirm()} onCancel={onClose}>
      <Form form={form} layout="vertical">
        <Form.Item name="content" label="跟进内容" rules={[{ required: true, whitespace: true, message: '请输入跟进内容' }]}>
          <Input.TextArea rows={4} placeholder="记录本次跟进的内容和结果" />
        </Form.Item>
        <Form.Item name="nextDate" label="下次跟进日期">
          <DatePicker style={{ width: '100%' }} />
        </Form.Item>
      </Form>
    </Modal>
  );
}
