import { startHarness } from './e2e/harness.mjs';
import { openPath, useSession } from './e2e/session.mjs';
const h = await startHarness();
try {
  const { page: lp, context: lc } = await h.newPage();
  await openPath(h, lp, '/login/');
  await lp.getByRole('button', { name: '登 录', exact: true }).click();
  await lp.getByText('请输入手机号').waitFor();
  await lp.screenshot({ path: '/tmp/shots/login.png' });
  await lc.close();
  const shots = [
    ['customer', '/customer/dashboard/', 'counter-素材总数', 'dashboard'],
    ['customer', '/customer/ai-chat/', null, 'ai-chat', '欢迎使用Lumora商业助手'],
    ['customer', '/customer/ai-factory/', null, 'ai-factory', 'AI创作工厂'],
    ['customer', '/customer/tickets/', null, 'tickets', '.ant-table-row'],
    ['agent', '/agent/dashboard/', null, 'agent', null],
    ['admin', '/admin/dashboard/', null, 'admin', null],
  ];
  for (const [who, path, testId, name, text] of shots) {
    const { page, context } = await h.newPage();
    await useSession(h, page, who === 'customer' ? 'demo' : who);
    await openPath(h, page, path);
    if (testId) await page.getByTestId(testId).waitFor();
    if (text && text.startsWith('.')) await page.locator(text).first().waitFor();
    else if (text) await page.getByText(text).first().waitFor();
    await page.waitForTimeout(1500);
    if (name === 'agent' || name === 'admin' || name === 'dashboard') {
      await page.getByRole('button', { name: name === 'agent' ? '待处理工单' : '系统公告' }).click();
      await page.waitForTimeout(800);
    }
    await page.screenshot({ path: `/tmp/shots/${name}.png` });
    if (name === 'ai-chat') {
      await page.getByText('历史').click();
      await page.getByText('暂无历史对话').waitFor();
      await page.screenshot({ path: `/tmp/shots/ai-chat-history.png` });
    }
    await context.close();
  }
} finally {
  await h.stop();
}
