import { startHarness, PHONES, DEMO_PASSWORD } from './harness.mjs';
const h = await startHarness();
const log = [];
try {
  const { page, visited } = await h.newPage();
  page.on('console', m => { if (m.type() === 'error') log.push('console.' + m.type() + ': ' + m.text().slice(0, 200)); });
  page.on('response', r => { if (r.url().includes('/api/')) log.push('resp: ' + r.status() + ' ' + r.request().method() + ' ' + r.url()); });
  const signIn = async (pw) => {
    await page.goto(h.siteOrigin + '/login/');
    await page.getByRole('button', { name: '管理员', exact: true }).click();
    await page.getByPlaceholder('请输入手机号').fill(PHONES.admin);
    await page.getByPlaceholder('请输入密码').fill(pw);
    await page.getByRole('button', { name: '登 录', exact: true }).click();
  };
  await signIn(DEMO_PASSWORD);
  await new Promise(r => setTimeout(r, 3000));
  await page.goto(h.siteOrigin + '/admin/settings/security/');
  await page.getByLabel('当前密码').fill(DEMO_PASSWORD);
  await page.getByLabel('新密码', { exact: true }).fill('admin-new-1');
  await page.getByLabel('确认新密码').fill('admin-new-1');
  await page.getByRole('button', { name: '确认修改', exact: true }).click();
  await new Promise(r => setTimeout(r, 3000));
  log.push('after change url ' + page.url());
  await signIn('admin-new-1');
  await new Promise(r => setTimeout(r, 3000));
  log.push('final url ' + page.url() + ' token ' + await page.evaluate(() => localStorage.getItem('token')));
  log.push('visited ' + visited.join(' '));
} finally { console.log(log.join('\n')); await h.stop(); }
