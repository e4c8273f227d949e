// A customer's details and feature switches for the administrator.

import { useCallback, useEffect, useState } from 'react';
import { Badge, Button, Descriptions, Drawer, Empty, Space, Spin, Switch, Tag } from 'antd';
import { SettingOutlined } from '@ant-design/icons';
import { customerStatus, dateTime, featureColour, personName } from '@/lib/admin/rules';
import { adminApi, type AdminCustomer, type CustomerFeature, type FeatureDefinition } from '@/lib/endpoints/admin';
import { errorText } from '@/lib/errors';
import * as palette from '@/lib/palette';
import { toast } from '@/lib/toast';
import { readable } from '@/lib/contrast';

interface Props {
  customer: AdminCustomer | null;
  definitions: FeatureDefinition[];
  onClose: () => void;
  onSaved: () => void;
}

/** A customer's details and feature switches; the switches are saved together. */
export default function CustomerDrawer({ customer, definitions, onClose, onSaved }: Props) {
  const [features, setFeatures] = useState<CustomerFeature[]>([]);
  const [loading, setLoading] = useState(false);
  const [saving, setSaving] = useState(false);
  const id = customer?.id;

  const load = useCallback(async () => {
    if (id === undefined) return;
    setLoading(true);
    try {
      const list = await adminApi.customerFeatures(id);
      setFeatures(Array.isArray(list) ? list : []);
    } catch (e) {
      setFeatures([]);
      toast.error(errorText(e, '操作失败'));
    } finally {
      setLoading(false);
    }
  }, [id]);

  useEffect(() => {
    setFeatures([]);
    void load();
  }, [load]);

  const save = async () => {
    if (id === undefined) return;
    setSaving(true);
    try {
      await adminApi.setCustomerFeatures(id, features.map((f) => ({ code: f.code, enabled: f.enabled })));
      toast.success('功能权限已更新');
      onClose();
      onSaved();
    } catch (e) {
      toast.error(errorText(e, '更新失败'));
    } finally {
      setSaving(false);
    }
  };

  const status = customerStatus(customer?.status);
  // Colours follow the definition list, as in the table; the customer's own list is the fallback.
  const colourList = definitions.length ? definitions : features;

  return (
    <Drawer
      open={!!customer}
      width={560}
      title={customer ? `客户详情：${personName(customer)}` : ''}
      onClose={onClose}
      destroyOnClose
      footer={
        <Space style={{ display: 'flex', justifyContent: 'flex-end' }}>
          <Button onClick={onClose}>取消</Button>
          <Button type="primary" loading={saving} disabled={loading || features.length === 0} onClick={() => void save()}>
            保存功能配置
          </Button>
        </Space>
      }
    >
      {customer ? (
        <>
          <Descriptions column={1} size="small" bordered style={{ marginBottom: 20 }}>
            <Descriptions.Item label="客户姓名">{personName(customer)}</Descriptions.Item>
            <Descriptions.Item label="手机号">{customer.phone}</Descriptions.Item>
            <Descriptions.Item label="状态">
              <Badge status={status.badge} text={status.label} />
            </Descriptions.Item>
            <Descriptions.Item label="所属代理商">{customer.agentName || '直属总后台'}</Descriptions.Item>
            <Descriptions.Item label="开通时间">{dateTime(customer.createdAt)}</Descriptions.Item>
          </Descriptions>
          <h3 style={{ fontSize: 15, margin: '0 0 4px' }}>
            <SettingOutlined /> 功能权限配置
          </h3>
          <div style={{ color: palette.textSecondary, fontSize: 12, marginBottom: 12 }}>关闭后客户在前台将不再看到对应功能模块（从功能开关库动态加载）</div>
          {loading ? (
            <div style={{ textAlign: 'center', padding: 16 }}>
              <Spin size="small" /> <span style={{ color: palette.textSecondary }}>加载功能开关...</span>
            </div>
          ) : features.length === 0 ? (
            <Empty image={Empty.PRESENTED_IMAGE_SIMPLE} description="暂无可配置的功能模块" />
          ) : (
            features.map((f) => (
              <div
                key={f.code}
                data-testid={`feature-${f.code}`}
                style={{ display: 'flex', justifyContent: 'space-between', alignItems: 'center', padding: '10px 0', borderBottom: `1px solid ${palette.borderSoft}` }}
              >
                <div>
                  <Tag color={readable(featureColour(f.code, colourList))}>{f.name}</Tag>
                  {f.description ? <div style={{ color: palette.textSecondary, fontSize: 12, marginTop: 4 }}>{f.description}</div> : null}
                </div>
                <Switch
                  aria-label={f.name}
                  checkedChildren="开"
                  unCheckedChildren="关"
                  checked={f.enabled}
                  onChange={(on) => setFeatures((list) => list.map((x) => (x.code === f.code ? { ...x, enabled: on } : x)))}
                />
              </div>
            ))
          )}
        </>
      ) : null}
    </Drawer>
  );
}
