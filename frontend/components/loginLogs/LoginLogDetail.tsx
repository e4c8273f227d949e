// One sign-in record in full.

import { Descriptions, Modal } from 'antd';
import { deviceLabel, loginActionLabel, loginStateLabel, type LoginLogEntry } from '@/lib/loginLogs/rules';
import { fullTime } from './LoginLogTable';

export default function LoginLogDetail({ entry, onClose }: { entry: LoginLogEntry | null; onClose: () => void }) {
  return (
    <Modal open={!!entry} title="登录详情" footer={null} onCancel={onClose} width={640}>
      {entry ? (
        <Descriptions bordered column={2} size="small">
          <Descriptions.Item label="操作">{loginActionLabel(entry.action)}</Descriptions.Item>
          <Descriptions.Item label="状态">{loginStateLabel(entry.status)}</Descriptions.Item>
          <Descriptions.Item label="设备类型">{deviceLabel(entry.device)}</Descriptions.Item>
          <Descriptions.Item label="浏览器">{entry.browser}</Descriptions.Item>
          <Descriptions.Item label="操作系统">{entry.os}</Descriptions.Item>
          <Descriptions.Item label="IP地址">{entry.ip}</Descriptions.Item>
          <Descriptions.Item label="登录地点">{entry.location || '未知'}</Descriptions.Item>
          {entry.failReason ? <Descriptions.Item label="失败原因">{entry.failReason}</Descriptions.Item> : null}
          <Descriptions.Item label="时间">{fullTime(entry.createdAt)}</Descriptions.Item>
        </Descriptions>
      ) : null}
    </Modal>
  );
}
