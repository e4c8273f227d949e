// The administrator's "新增代理商" dialog.

import { useEffect } from 'react';
import { Form, Input, InputNumber, Modal } from 'antd';
import { useFormDialog } from '@/components/useFormDialog';
import { AGENT_LEVELS, levelHasRegion, onLevelChange, regionPlaceholder, regionText } from '@/lib/admin/rules';
import { adminApi, type AgentLevel } from '@/lib/endpoints/admin';
import { errorText } from '@/lib/errors';
import { PHONE_PATTERN } from '@/lib/roles';
import { toast } from '@/lib/toast';
import { useRegionOptions } from './useRegionOptions';
import FormSelect from '@/components/FormSelect';
import FormCascader from '@/components/FormCascader';

interface Values {
  name: string;
  phone: string;
  password: string;
  level: AgentLevel;
  region?: string[];
  commissionRate: number;
  openingFee: number;
}

interface Props {
  open: boolean;
  initialPassword: string | null;
  onClose: () => void;
  onSaved: () => void;
}

/** "新增代理商": the level decides whether a region is asked for; any level of the region tree may be chosen. */
export default function AgentDialog({ open, initialPassword, onClose, onSaved }: Props) {
  const [form] = Form.useForm<Values>();
  const level = Form.useWatch('level', form);
  const regions = useRegionOptions();

  useEffect(() => {
    if (!open) return;
    form.resetFields();
    form.setFieldsValue({ level: 'district', commissionRate: 0.3, openingFee: 0 });
  }, [open, form]);

  // The initial password arrives later; it fills the field only while nothing was typed there.
  useEffect(() => {
    if (open && initialPassword && !form.getFieldValue('password')) form.setFieldsValue({ password: initialPassword });
  }, [open, form, initialPassword]);

  const { saving, confirm } = useFormDialog(form, async (v) => {
    const name = v.name.trim();
    try {
      await adminApi.createAgent({
        name,
        phone: v.phone.trim(),
        password: v.password,
        level: v.level,
        region: levelHasRegion(v.level) ? regionText(v.region) : undefined,
        commissionRate: v.commissionRate,
        openingFee: v.openingFee ?? 0,
      });
      toast.success(`已成功创建代理商：${name}，初始密码：${v.password}`);
      onClose();
      onSaved();
    } catch (e) {
      toast.error(errorText(e, '创建失败'));
    }
  });

  return (
    <Modal open={open} title="新增代理商" okText="创建" cancelText="取消" confirmLoading={saving} onOk={() => void confirm()} onCancel={onClose} forceRender width={560}>
      <Form<Values>
        form={form}
        layout="vertical"
        name="admin-agent"
        onValuesChange={(changed: Partial<Values>) => {
          if (changed.level) form.setFieldsValue(onLevelChange(form.getFieldsValue(), changed.level));
        }}
      >
        <Form.Item label="代理商名称" name="name" rules={[{ required: true, whitespace: true, message: '请输入名称' }]}>
          <Input placeholder="请输入代理商名称" />
        </Form.Item>
        <Form.Item
          label="手机号（登录账号）"
          name="phone"
          rules={[
            { required: true, message: '请输入手机号' },
            { pattern: PHONE_PATTERN, message: '手机号格式不正确' },
          ]}
        >
          <Input placeholder="请输入手机号" maxLength={11} />
        </Form.Item>
        <Form.Item
          label="初始密码"
          name="password"
          rules={[
            { required: true, message: '请输入初始密码' },
            { min: 6, message: '至少 6 位' },
          ]}
        >
          <Input.Password placeholder="请输入初始密码" autoComplete="new-password" />
        </Form.Item>
        <Form.Item label="代理级别" name="level" rules={[{ required: true, message: '请选择代理级别' }]}>
          <FormSelect options={AGENT_LEVELS.map((l) => ({ value: l.value, label: l.label }))} />
        </Form.Item>
        {levelHasRegion(level) ? (
          <Form.Item label="代理区域" name="region" rules={[{ required: true, message: '请选择代理区域' }]}>
            <FormCascader
              options={regions ?? []}
              loading={regions === null}
              changeOnSelect
              showSearch
              placeholder={regionPlaceholder(level)}
              displayRender={(labels) => labels.join(' / ')}
            />
          </Form.Item>
        ) : null}
        <Form.Item
          label="分成比例（0-1）"
          name="commissionRate"
          rules={[{ required: true, message: '请输入分成比例' }]}
        >
          <InputNumber min={0} max={1} step={0.05} style={{ width: '100%' }} placeholder="如：0.3 表示 30%" />
        </Form.Item>
        <Form.Item label="开通费用（元）" name="openingFee" rules={[{ type: 'number', min: 0, message: '请输入非负数' }]}>
          <InputNumber min={0} step={0.01} precision={2} style={{ width: '100%' }} />
        </Form.Item>
      </Form>
    </Modal>
  );
}
