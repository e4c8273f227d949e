'use client';

// A Cascader for required form fields with valid ARIA.

import type { ComponentProps } from 'react';
import { Cascader } from 'antd';

type Props = ComponentProps<typeof Cascader> & { 'aria-required'?: unknown };

/** A Cascader inside a required form field; `aria-required` stays off its wrapper (see FormSelect). */
export default function FormCascader(props: Props) {
  const { 'aria-required': _required, ...rest } = props;
  return <Cascader {...rest} />;
}
