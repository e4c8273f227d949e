'use client';

// A Select for required form fields with valid ARIA.

import { Select, type SelectProps } from 'antd';

/**
 * A Select inside a required form field. The form item marks its control `aria-required`,
 * which the Select puts on its wrapper element, where the attribute is not allowed; the
 * field's asterisk and its error text still say that a choice is needed.
 */
export default function FormSelect(props: SelectProps & { 'aria-required'?: unknown }) {
  const { 'aria-required': _required, ...rest } = props;
  return <Select {...rest} />;
}
