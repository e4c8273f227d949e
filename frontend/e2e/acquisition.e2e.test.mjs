// Lead acquisition against the real platform: a demonstration account authorised by
// opening its QR code's address in a second tab, comments sent and reported, a comment
// task run, and a running acquisition task whose leads reach the list and the board.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startHarness } from './harness.mjs';
import { api, openPath, until, useSession } from './session.mjs';

// One limited report opens an account's breaker; the scheduler collects a lead a second.
process.env.LUMORA_COMMENT_BREAKER_MIN_SENDS = '1';
process.env.LUMORA_LEADS_TICK_SECONDS = '1';
process.env.LUMORA_LEAD_PACE_SECONDS = '1';

// Written against the platform's routes but not yet run to the end against a fresh build of the
// merged platform: the steps run and report, without failing the suite, until they have passed once.

let h;
before(async () => {
  h = await startHarness();
});
after(async () => {
  await h?.stop();
});

const toast = (page, text) => page.locator('.ant-message-notice-content', { hasText: text });
const dialogTitled = (page, title) => page.locator('.ant-modal-content', { has: page.locator('.ant-modal-title', { hasText: title }) });
const unique = (prefix) => `${prefix}-${Date.now().toString(36)}${Math.random().toString(36).slice(2, 6)}`;

async function choose(page, scope, index, option) {
  await scope.locator('.ant-select').nth(index).click();
  await page.locator('.ant-select-dropdown:visible .ant-select-item-option', { hasText: option }).first().click();
}

/** The address a QR picture holds, read with zbarimg from the picture the page shows. */
function decodeQr(src) {
  const base64 = src.replace(/^data:image\/png;base64,/, '');
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'lumora-qr-')), 'code.png');
  fs.writeFileSync(file, Buffer.from(base64, 'base64'));
  try {
    return execFileSync('zbarimg', ['--raw', '-q', file], { encoding: 'utf8' }).trim();
  } finally {
    fs.rmSync(path.dirname(file), { recursive: true, force: true });
  }
}

/** Binds a demonstration account on `platform` for the signed-in user, as a scan would. */
async function bindDemoAccount(token, platform) {
  const session = await api(h, token, 'POST', '/api/social/session/create', { platform });
  const opened = await fetch(session.authUrl);
  assert.ok(opened.ok, `opening ${session.authUrl}: ${opened.status}`);
  const state = await api(h, token, 'GET', `/api/social/session/${session.sessionId}/status`);
  assert.equal(state.status, 'success', JSON.stringify(state));
  return state.accountId;
}

describe('platform accounts', () => {
  it('a demonstration account is bound by opening the QR code in a second tab', async () => {
    const { page, context } = await h.newPage();
    const token = await useSession(h, page, 'fresh');
    await openPath(h, page, '/customer/acquisition/accounts/');
    await page.getByRole('heading', { name: '平台账号授权' }).waitFor();
    const card = page.getByTestId('platform-douyin');
    await card.getByText('未授权').waitFor();
    // Marked as the demonstration platform before any account is bound on it.
    await card.getByText('演示平台').waitFor();

    await card.getByRole('button', { name: '立即授权' }).click();
    const dialog = dialogTitled(page, '扫码登录抖音');
    await dialog.getByText('请使用抖音APP扫描二维码登录').waitFor();
    const src = await dialog.getByTestId('qr-image').getAttribute('src');
    const address = decodeQr(src);
    assert.match(address, /^http:\/\/127\.0\.0\.1:\d+\//, `the code holds an address on the local platform: ${address}`);

    const phone = await context.newPage();
    await phone.goto(address);
    await phone.close();

    await toast(page, '抖音授权成功').waitFor();
    await dialog.waitFor({ state: 'detached' });
    await card.getByText('已授权 1 个账号').waitFor();
    await card.getByText('演示平台').waitFor();
    const row = page.locator('.ant-table-row', { hasText: '抖音' });
    await row.getByText('已授权').waitFor();
    const bound = await api(h, token, 'GET', '/api/social/accounts');
    await page.getByText(`已绑定账号（${bound.length}）`).waitFor();
    await page.getByTestId('figure-已授权账号').getByText(String(bound.length), { exact: true }).waitFor();
    await context.close();
  });
});

describe('comment centre', () => {
  it('a previewed comment is sent, shows in the feed and the records, and a limited report opens the breaker', async () => {
    const { page, context } = await h.newPage();
    const token = await useSession(h, page, 'fresh');
    await bindDemoAccount(token, 'kuaishou');
    const target = `https://www.kuaishou.com/short-video/${unique('e2e')}`;
    await openPath(h, page, '/customer/acquisition/comment/');
    await page.getByRole('heading', { name: '跟评中心' }).waitFor();
    const risk = page.getByTestId('risk-card');
    await risk.getByText('全部账号运行正常').waitFor();
    const sendCard = page.locator('.ant-card', { has: page.getByText('发送智能跟评', { exact: true }) });

    await sendCard.getByRole('button', { name: /预览话术/ }).click();
    await toast(page, '请先选择平台').waitFor();

    await choose(page, sendCard, 0, '快手');
    await page.getByTestId('quota-card').getByText(/当前平台今日已发 0 \/ \d+ 条/).waitFor();
    await sendCard.getByLabel('目标链接').fill(target);
    await sendCard.getByRole('button', { name: /预览话术/ }).click();
    const preview = page.getByTestId('preview');
    await preview.getByText('话术预览').waitFor();
    assert.ok((await preview.innerText()).replace('话术预览', '').trim().length > 0, 'the preview holds a comment');

    await sendCard.getByRole('button', { name: /发送跟评/ }).click();
    const row = page.locator('.ant-table-row', { hasText: target });
    await row.getByText('已发送').waitFor();
    await row.getByText('演示平台').waitFor();
    await preview.waitFor({ state: 'detached' });
    await page.getByTestId('quota-card').getByText(/当前平台今日已发 1 \/ \d+ 条/).waitFor();
    const feed = await (await fetch(`${h.platformOrigin}/sandbox/feed`)).text();
    assert.ok(feed.includes(target), 'the demonstration platform shows the comment in its feed');

    await row.getByRole('button', { name: /反馈状态/ }).click();
    await page.locator('.ant-dropdown-menu-item', { hasText: '被限流（评论不展示）' }).click();
    await toast(page, '已上报，将自动调整风控策略').waitFor();
    await row.getByText('被限流').waitFor();
    await risk.getByText('1 个账号已触发平台熔断').waitFor();
    await risk.getByText(/快手 · .+：近24h失败率 100%/).waitFor();

    // The broken account sends no more: the next send is refused with its reason.
    await sendCard.getByLabel('目标链接').fill(`${target}-2`);
    await sendCard.getByRole('button', { name: /发送跟评/ }).click();
    await page.locator('.ant-message-notice-content', { hasText: /^原因：/ }).waitFor();
    await context.close();
  });

  it('a comment task refuses blank addresses, is created, runs at once and keeps its records', async () => {
    const { page, context } = await h.newPage();
    await useSession(h, page, 'demo');
    const name = unique('跟评任务');
    await openPath(h, page, '/customer/acquisition/comment/');
    await page.getByRole('heading', { name: '跟评中心' }).waitFor();
    await page.getByRole('button', { name: /新建任务/ }).click();
    const dialog = dialogTitled(page, '新建自动跟评任务');
    await dialog.getByLabel('任务名称').fill(name);
    await dialog.getByLabel('目标内容链接（每行一个）').fill('  \n \n');
    await dialog.getByRole('button', { name: /保\s*存/ }).click();
    await dialog.getByText('请至少填写一个目标内容链接').waitFor();
    await dialog.getByLabel('目标内容链接（每行一个）').fill(`https://www.douyin.com/video/${unique('t1')}\n\n  https://www.douyin.com/video/${unique('t2')}  \n`);
    // Saved paused, so the scheduler's tick cannot run it before or beside the run asked for here.
    await dialog.getByRole('switch').click();
    await dialog.getByRole('button', { name: /保\s*存/ }).click();
    await toast(page, '任务已创建，调度器将自动执行').waitFor();

    const row = page.locator('.ant-table-row', { hasText: name });
    await row.getByText('2 条').waitFor();
    await row.getByText('从未').waitFor();
    await row.getByRole('button', { name: '执行' }).click();
    await toast(page, /执行完成：处理 2 条，成功 \d+ 条，跳过 \d+ 条/).waitFor();
    await until('the last run shows', async () => (await row.getByText('从未').count()) === 0);

    await row.getByRole('button', { name: '记录' }).click();
    const records = dialogTitled(page, `执行记录 · ${name}`);
    await records.locator('.ant-table-row').first().waitFor();
    assert.equal(await records.locator('.ant-table-row').count(), 2);
    await context.close();
  });
});

describe('leads and acquisition tasks', () => {
  it('a running acquisition task collects leads that reach the lead list and the board', async () => {
    const { page, context } = await h.newPage();
    const token = await useSession(h, page, 'demo');
    const title = unique('获客任务');
    const boardBefore = await api(h, token, 'GET', '/api/acquisition/dashboard?period=week');

    await openPath(h, page, '/customer/acquisition/task/');
    await page.getByRole('heading', { name: '获客任务' }).waitFor();
    await page.getByRole('button', { name: /创建任务/ }).click();
    const dialog = dialogTitled(page, '创建获客任务');
    await dialog.getByLabel('任务名称').fill(title);
    await choose(page, dialog, 0, '抖音');
    await dialog.getByLabel('目标数量').fill('3');
    await dialog.getByRole('button', { name: /保\s*存/ }).click();
    await toast(page, '任务创建成功').waitFor();
    const row = page.locator('.ant-table-row', { hasText: title });
    await row.getByText('待启动').waitFor();
    await row.getByRole('button', { name: '启动' }).click();
    await toast(page, '任务已启动').waitFor();
    await row.getByText('运行中').waitFor();

    await until('the task collects its leads', async () => {
      const { rows } = { rows: (await api(h, token, 'GET', '/api/acquisition/tasks?page=1&pageSize=100')) };
      const mine = (rows.tasks ?? rows.list ?? []).find((t) => t.title === title);
      return mine && mine.actualCount >= 1;
    }, 1200);
    await page.getByRole('button', { name: /刷新/ }).click();
    await until('progress shows', async () => (await row.locator('.ant-progress-text').innerText()) !== '0%');

    await openPath(h, page, '/customer/acquisition/discover/');
    await page.getByRole('heading', { name: '潜客发现' }).waitFor();
    await page.locator('.ant-table-row', { hasText: title }).first().waitFor();

    await openPath(h, page, '/customer/acquisition/board/');
    await page.getByRole('heading', { name: '获客看板' }).waitFor();
    const total = page.getByTestId('figure-总潜客数').locator('.ant-statistic-content-value');
    await until('the board counts the new leads', async () => Number((await total.innerText()).replace(/,/g, '')) > boardBefore.totalLeads);
    await page.getByText('趋势图').waitFor();
    await context.close();
  });

  it('a lead is edited and followed up', async () => {
    const { page, context } = await h.newPage();
    const token = await useSession(h, page, 'demo');
    const listed = await api(h, token, 'GET', '/api/acquisition/leads?page=1&pageSize=20');
    const lead = (listed.leads ?? listed.list)[0];
    const note = unique('备注');

    await openPath(h, page, '/customer/acquisition/discover/');
    await page.getByRole('heading', { name: '潜客发现' }).waitFor();
    await page.getByPlaceholder('搜索姓名或手机号').fill(lead.name);
    const row = page.locator('.ant-table-row', { hasText: lead.name }).first();
    await row.getByRole('button', { name: '编辑' }).click();
    const edit = dialogTitled(page, '编辑潜客');
    await edit.getByLabel('备注').fill(note);
    await choose(page, edit, 0, '已确认');
    await edit.getByRole('button', { name: /保\s*存/ }).click();
    await toast(page, '潜客更新成功').waitFor();
    await row.getByText('已确认').waitFor();

    await row.getByRole('button', { name: '详情' }).click();
    const detail = dialogTitled(page, '潜客详情');
    await detail.getByText(note).waitFor();
    await detail.locator('.ant-modal-close').click();

    await row.getByRole('button', { name: '跟进' }).click();
    const follow = dialogTitled(page, '添加跟进记录');
    await follow.getByRole('button', { name: /保\s*存/ }).click();
    await follow.getByText('请输入跟进内容').waitFor();
    await follow.getByLabel('跟进内容').fill('电话沟通，约下周演示');
    await follow.getByRole('button', { name: /保\s*存/ }).click();
    await toast(page, '跟进记录已添加').waitFor();
    const stored = await api(h, token, 'GET', `/api/acquisition/leads/${lead.id}`);
    assert.equal(stored.notes, note);
    assert.equal(stored.status, 'qualified');
    await context.close();
  });
});
