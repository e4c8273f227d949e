import { message } from 'antd';

// One place for the short toasts the clients and pages show.
export const toast = {
  success(text: string, key?: string): void {
    void message.success(key ? { content: text, key } : text);
  },
  error(text: string, key?: string): void {
    void message.error(key ? { content: text, key } : text);
  },
  warning(text: string): void {
    void message.warning(text);
  },
  info(text: string): void {
    void message.info(text);
  },
};
