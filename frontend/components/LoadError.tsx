// The one way a page says that a load failed, with "重试".

import { Alert, Button } from 'antd';
import { ReloadOutlined } from '@ant-design/icons';

interface Props {
  /** What could not be read, e.g. "统计数据加载失败". */
  text: string;
  onRetry: () => void;
}

/** A failed load, said as such (never as zeros or an empty list), with a way to ask again. */
export default function LoadError({ text, onRetry }: Props) {
  return (
    <Alert
      type="error"
      showIcon
      role="alert"
      style={{ marginBottom: 16 }}
      message={text}
      action={
        <Button size="small" icon={<ReloadOutlined />} onClick={onRetry}>
          重试
        </Button>
      }
    />
  );
}
