// The "403" page of an area the visitor may not enter.

import { useRouter } from 'next/navigation';
import { Button, Result } from 'antd';

interface Props {
  title: string;
  subTitle: string;
  action: string;
  to: string;
}

/** An area's "403" page with the one way out it offers. */
export default function Refusal({ title, subTitle, action, to }: Props) {
  const router = useRouter();
  return <Result status="403" title={title} subTitle={subTitle} extra={<Button type="primary" onClick={() => router.push(to)}>{action}</Button>} />;
}
