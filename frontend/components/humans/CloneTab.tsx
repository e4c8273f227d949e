// The frame of a clone tab.

import type { ReactNode } from 'react';
import { Alert, Button, Card } from 'antd';
import { PlusOutlined } from '@ant-design/icons';

interface Props {
  message: string;
  description: string;
  addLabel: string;
  onAdd: () => void;
  children: ReactNode;
}

/** A clone tab: what the feature does, then its list with the button that starts a new clone. */
export default function CloneTab({ message, description, addLabel, onAdd, children }: Props) {
  return (
    <>
      <Alert type="info" showIcon style={{ marginBottom: 16 }} message={message} description={description} />
      <Card
        extra={
          <Button type="primary" icon={<PlusOutlined />} onClick={onAdd}>
            {addLabel}
          </Button>
        }
      >
        {children}
      </Card>
    </>
  );
}
