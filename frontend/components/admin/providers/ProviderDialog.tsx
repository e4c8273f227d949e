// The provider registry's editor.

import { useEffect } from 'react';
import { Form, Input, InputNumber, Modal, Radio, Switch } from 'antd';
import { useFormDialog } from '@/components/useFormDialog';
import { PROVIDER_DEFAULTS, providerBody, type ProviderFormValues, type ProviderType } from '@/lib/admin/system';
import { providersApi, type AiProvider } from '@/lib/endpoints/adminSystem';
import { errorText } from '@/lib/errors';
import { toast } from '@/lib/toast';
import FormSelect from '@/components/FormSelect';

interface Props {
  /** The provider being edited; null opens a new one. */
  editing: AiProvider | null;
  types: readonly ProviderType[];
  onClose: () => void;
  onSaved: () => void;
}

/** "新增服务商" / "编辑服务商". The key field always starts empty: keys are never sent back. */
export default function ProviderDialog({ editing, types, onClose, onSaved }: Props) {
  const [form] = Form.useForm<ProviderFormValues>();

  useEffect(() => {
    form.resetFields();
    form.setFieldsValue(
      editing
        ? {
            name: editing.name,
            type: editing.type,
            baseUrl: editing.baseUrl ?? '',
            apiKey: '',
            enabled: editing.enabled,
            clientVisible: editing.clientVisible,
            isDefault: editing.isDefault,
            priority: editing.priority,
            remark: editing.remark ?? '',
          }
        : { ...PROVIDER_DEFAULTS, apiKey: '' },
    );
  }, [editing, form]);

  const { saving, confirm } = useFormDialog(form, async (values) => {
    try {
      const body = providerBody(values, editing !== null);
      if (editing) {
        await providersApi.update(editing.id, body);
        toast.success('更新成功');
      } else {
        await providersApi.create(body);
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
      title={editing ? '编辑服务商' : '新增服务商'}
      okText="保存"
      cancelText="取消"
      width={600}
      confirmLoading={saving}
      onOk={() => void confirm()}
      onCancel={onClose}
      forceRender
    >
      <Form<ProviderFormValues> form={form} layout="vertical" name="admin-provider">
        <Form.Item label="服务商名称" name="name" rules={[{ required: true, whitespace: true, message: '请输入服务商名称' }]}>
          <Input placeholder="如：阿里云百炼" />
        </Form.Item>
        <Form.Item label="类型编码" name="type" rules={[{ required: true, message: '请选择类型编码' }]}>
          <FormSelect
            showSearch
            placeholder="请选择类型"
            optionFilterProp="label"
            options={types.map((t) => ({ value: t.code, label: `${t.label}（${t.code}）` }))}
          />
        </Form.Item>
        <Form.Item label="API Base URL" name="baseUrl">
          <Input placeholder="如：https://dashscope.aliyuncs.com/compatible-mode/v1" />
        </Form.Item>
        <Form.Item label="API Key（留空表示不修改）" name="apiKey" extra="出于安全考虑，输入框留空则不修改原 Key">
          <Input.Password placeholder="sk-..." autoComplete="new-password" visibilityToggle={false} />
        </Form.Item>
        <div style={{ display: 'flex', gap: 32, flexWrap: 'wrap' }}>
          <Form.Item label="总后台启用" name="enabled" valuePropName="checked">
            <Switch />
          </Form.Item>
          <Form.Item label="客户端可见" name="clientVisible" valuePropName="checked" extra="关闭后客户端不会显示该服务商">
            <Switch />
          </Form.Item>
          <Form.Item label="设为默认" name="isDefault">
            <Radio.Group
              options={[
                { value: true, label: '是' },
                { value: false, label: '否' },
              ]}
            />
          </Form.Item>
        </div>
        <Form.Item label="优先级（数字越小越靠前）" name="priority">
          <InputNumber min={0} precision={0} style={{ width: '100%' }} />
        </Form.Item>
        <Form.Item label="备注" name="remark">
          <Input.TextArea rows={2} />
        </Form.Item>
      </Form>
    </Modal>
  );
}
