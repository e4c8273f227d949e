// One place for the short toasts the clients and pages show.
type Message = typeof import('antd/es/message').default;

// The toast code is not needed to draw a page: it loads right after the page's own scripts,
// and a toast asked for before it has arrived is shown as soon as it has.
let message: Message | null = null;
const waiting: Array<(m: Message) => void> = [];
if (typeof window !== 'undefined') {
  void import('antd/es/message').then(({ default: loaded }) => {
    message = loaded;
    for (const show of waiting.splice(0)) show(loaded);
  });
}

function show(call: (m: Message) => void): void {
  if (message) call(message);
  else waiting.push(call);
}

export const toast = {
  success(text: string, key?: string): void {
    show((m) => void m.success(key ? { content: text, key } : text));
  },
  error(text: string, key?: string): void {
    show((m) => void m.error(key ? { content: text, key } : text));
  },
  warning(text: string): void {
    show((m) => void m.warning(text));
  },
  info(text: string): void {
    show((m) => void m.info(text));
  },
};
