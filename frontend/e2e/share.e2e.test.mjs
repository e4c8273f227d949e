// Referral sharing in the browser against the real platform: forwarding codes, their short
// links scanned from another browser, tracking, the board, copy, download and expiry.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { startHarness } from './harness.mjs';
import { api, apiLogin, openPath, useSession } from './session.mjs';

let h;
let video; // the "published video" a short link leads to, served on 127.0.0.1
before(async () => {
  // Short links lead only to the hosts of this setting: the platforms' own, and here the
  // loopback stand-in for a published video.
  h = await startHarness({ env: { LUMORA_SHARE_TARGET_HOSTS: '127.0.0.1,douyin.com,kuaishou.com,xiaohongshu.com,xhslink.com,weixin.qq.com' } });
  // The customer with the empty workspace is seeded without the sharing module: its agent
  // switches it on, as an agent would for a customer who starts sharing.
  const agent = await apiLogin(h, 'agent');
  const fresh = await apiLogin(h, 'fresh');
  await api(h, agent.token, 'PUT', `/api/agent/customers/${fresh.user.id}/features`, {
    features: [{ code: 'referral', enabled: true }],
  });
  const server = http.createServer((req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    res.end(`<!DOCTYPE html><title>video</title><h1>已发布视频 ${decodeURIComponent(req.url ?? '')}</h1>`);
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  video = { server, origin: `http://127.0.0.1:${server.address().port}` };
});
after(async () => {
  await h?.stop();
  video?.server.closeAllConnections();
  await new Promise((r) => (video ? video.server.close(r) : r()));
});

const toast = (page, text) => page.locator('.ant-message-notice-content', { hasText: text });
const codeRow = (page, title) => page.locator('.ant-table-row', { hasText: title });

async function makeCode(token, title, platform = 'douyin') {
  return api(h, token, 'POST', '/api/share/codes', { title, videoUrl: `${video.origin}/v/${encodeURIComponent(title)}`, platforms: [platform] });
}

/** Opens a short link in a browser of its own, as someone scanning the code would. */
async function scan(link) {
  const { page, context } = await h.newPage();
  const response = await page.goto(link);
  return { page, context, response };
}

describe('forwarding codes', () => {
  it('a code made on the page leads its scanner to the video and is counted in tracking and on the board', async () => {
    const { page, context } = await h.newPage();
    const token = await useSession(h, page, 'fresh');
    const title = `扫码直达-${Date.now()}`;
    await openPath(h, page, '/customer/share/code/');
    await page.getByRole('heading', { name: '平台转发二维码' }).waitFor();
    await page.getByRole('button', { name: '创建转发二维码' }).click();
    const dialog = page.getByRole('dialog', { name: '创建转发二维码' });
    await dialog.getByLabel('视频标题').fill(title);
    await dialog.locator('.ant-select').click();
    await page.locator('.ant-select-item-option', { hasText: '快手' }).click();
    assert.match(await dialog.getByLabel('平台转发链接').getAttribute('placeholder'), /^粘贴对应平台的分享链接，如 https?:\/\/v\.kuaishou\.com\//);
    await dialog.getByLabel('平台转发链接').fill(`${video.origin}/v/kuaishou-1`);
    await dialog.getByRole('button', { name: '创建' }).click();
    await toast(page, '转发二维码创建成功').waitFor();
    const row = codeRow(page, title);
    await row.waitFor();
    await row.getByText('快手').waitFor();
    assert.equal(await row.locator('canvas, svg.ant-qrcode, .ant-qrcode').count(), 0, 'the list draws no QR code');

    // The viewer shows the platform's picture, drawn when it opens, the app to scan with and the short link.
    const pictureAsked = page.waitForResponse((r) => /\/api\/share\/codes\/[0-9a-f]+\/qrcode$/.test(new URL(r.url()).pathname));
    await row.getByRole('button', { name: `查看二维码 ${title}` }).click();
    const viewer = page.getByRole('dialog', { name: '转发二维码' });
    assert.equal((await pictureAsked).status(), 200);
    const picture = viewer.getByRole('img', { name: `转发二维码 ${title}` });
    await picture.waitFor();
    await page.waitForFunction((img) => img.complete && img.naturalWidth > 0, await picture.elementHandle());
    await viewer.getByText('App扫码，直达视频一键转发').waitFor();
    assert.equal(await viewer.locator('b').textContent(), '快手');
    const codes = await api(h, token, 'GET', '/api/share/codes');
    const link = codes.list.find((c) => c.title === title).qrContent;
    await viewer.getByText(link, { exact: true }).waitFor();
    await viewer.locator('.ant-modal-close').click();
    await viewer.waitFor({ state: 'hidden' });

    const visitor = await scan(link);
    assert.equal(visitor.page.url(), `${video.origin}/v/kuaishou-1`);
    await visitor.page.getByRole('heading', { name: '已发布视频 /v/kuaishou-1' }).waitFor();
    await visitor.context.close();

    await page.getByRole('button', { name: /刷新/ }).click();
    await row.getByRole('cell', { name: '1', exact: true }).first().waitFor();

    await openPath(h, page, '/customer/share/track/');
    await page.getByRole('heading', { name: '分享追踪' }).waitFor();
    const record = page.locator('.ant-table-row', { hasText: title });
    await record.waitFor();
    await record.locator('.ant-tag', { hasText: '待跟进' }).waitFor();
    await record.getByText('快手').waitFor();

    await openPath(h, page, '/customer/share/board/');
    await page.getByText('数据看板，追踪分享裂变效果').waitFor();
    const link1 = page.getByTestId('top-link').filter({ hasText: title });
    await link1.waitFor();
    assert.match(await link1.textContent(), /^1.*1$/s, 'first rank, one view');
    await page.getByTestId('device-bar').filter({ hasText: '电脑' }).waitFor();
    await context.close();
  });

  it('a link off the platforms is refused in the dialog with its reason', async () => {
    const { page, context } = await h.newPage();
    await useSession(h, page, 'fresh');
    await openPath(h, page, '/customer/share/code/');
    await page.getByRole('heading', { name: '平台转发二维码' }).waitFor();
    await page.getByRole('button', { name: '创建转发二维码' }).click();
    const dialog = page.getByRole('dialog', { name: '创建转发二维码' });
    await dialog.getByLabel('视频标题').fill(`钓鱼-${Date.now()}`);
    await dialog.getByLabel('平台转发链接').fill('https://evil.example/phish');
    await dialog.getByRole('button', { name: '创建' }).click();
    await toast(page, '平台转发链接必须是抖音、快手、小红书或视频号的分享链接').waitFor();
    await dialog.waitFor();
    await context.close();
  });

  it('copies the short link and downloads a QR picture that reads back as the link', async () => {
    const { page, context } = await h.newPage();
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: h.siteOrigin });
    const token = await useSession(h, page, 'fresh');
    const title = `复制下载-${Date.now()}`;
    const code = await makeCode(token, title);
    await openPath(h, page, '/customer/share/code/');
    const row = codeRow(page, title);
    await row.waitFor();

    await row.getByRole('button', { name: '复制短链', exact: true }).click();
    await toast(page, '短链已复制').waitFor();
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), code.qrContent);

    const [download] = await Promise.all([page.waitForEvent('download'), row.getByRole('button', { name: '下载二维码', exact: true }).click()]);
    await toast(page, '二维码已下载').waitFor();
    assert.equal(download.suggestedFilename(), `转发二维码-${title}.png`);
    const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'share-qr-')), 'qr.png');
    await download.saveAs(file);
    assert.equal(execFileSync('zbarimg', ['--quiet', '--raw', file], { encoding: 'utf8' }).trim(), code.qrContent);
    fs.rmSync(path.dirname(file), { recursive: true, force: true });
    await context.close();
  });

  it('deleting asks first, and the deleted code\'s link then expires', async () => {
    const { page, context } = await h.newPage();
    const token = await useSession(h, page, 'fresh');
    const title = `将删除-${Date.now()}`;
    const code = await makeCode(token, title, 'xiaohongshu');
    await openPath(h, page, '/customer/share/code/');
    const row = codeRow(page, title);
    await row.waitFor();
    await row.getByRole('button', { name: '删除', exact: true }).click();
    const confirm = page.locator('.ant-modal-confirm', { hasText: `确认删除 "${title}"？` });
    await confirm.getByText('删除后该转发二维码将失效，确定继续吗？').waitFor();
    await confirm.getByRole('button', { name: '确认删除' }).click();
    await toast(page, '已删除').waitFor();
    await row.waitFor({ state: 'detached' });

    const visitor = await scan(code.qrContent);
    assert.equal(visitor.response.status(), 410);
    await visitor.page.getByRole('heading', { name: '该转发二维码已失效' }).waitFor();
    assert.equal(new URL(visitor.page.url()).origin, h.platformOrigin, 'no redirect');
    await visitor.context.close();
    await context.close();
  });
});

describe('the demo customer', () => {
  it('sees the seeded board, codes, records and referrals', async () => {
    const { page, context } = await h.newPage();
    await useSession(h, page, 'demo');
    await openPath(h, page, '/customer/share/board/');
    await page.getByText('数据看板，追踪分享裂变效果').waitFor();
    await page.getByTestId('figure-分享链接数').getByText('4', { exact: true }).waitFor();
    assert.equal(await page.getByTestId('trend-point').count(), 7);
    await page.locator('.ant-radio-button-wrapper', { hasText: '近30天' }).click();
    await page.getByTestId('trend-point').nth(29).waitFor();
    assert.equal(await page.getByTestId('top-link').count(), 4);

    await openPath(h, page, '/customer/share/code/');
    await codeRow(page, '新品发布会精彩回顾-抖音版').waitFor();
    assert.equal(await page.locator('.ant-table-row').count(), 4);

    await openPath(h, page, '/customer/share/track/');
    await page.locator('.ant-table-row').first().waitFor();
    await page.getByPlaceholder('搜索访客姓名/手机号/分享码').fill('门店探访');
    await page.getByRole('button', { name: /查\s*询/ }).click();
    await page.locator('.ant-table-row').first().waitFor();
    for (const text of await page.locator('.ant-table-row').allTextContents()) assert.match(text, /门店探访vlog-快手版/);

    await openPath(h, page, '/introduction/');
    await page.getByRole('heading', { name: '我的推荐' }).waitFor();
    const referral = page.locator('.ant-table-row', { hasText: '吴思琪' });
    await referral.getByText('待激活').waitFor();
    await page.locator('.ant-table-row', { hasText: '林小满' }).getByText('已激活').waitFor();
    await page.locator('.ant-table-row', { hasText: '周一帆' }).getByText('已注册').waitFor();
    await page.getByRole('button', { name: /返回首页/ }).click();
    await page.waitForURL(/\/customer\/dashboard/);
    await context.close();
  });

  it('an agent\'s "首页" on the referral page is the agent\'s landing page', async () => {
    const { page, context } = await h.newPage();
    await useSession(h, page, 'agent');
    await openPath(h, page, '/introduction/');
    await page.locator('.ant-table-row', { hasText: '演示客户' }).first().waitFor();
    await page.getByRole('link', { name: /首页/ }).click();
    await page.waitForURL(/\/agent\/dashboard/);
    await context.close();
  });
});
