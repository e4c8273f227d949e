// Recruitment against the real platform: a job published, paused and closed with the board
// following; a search configuration whose "搜索" fills the result dialog and the pool; one
// candidate contacted and moved on twice, another rejected.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startHarness } from './harness.mjs';
import { api, openPath, until, useSession } from './session.mjs';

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
const figure = (page, title) => page.getByTestId(`figure-${title}`).locator('.ant-statistic-content-value');
const figureReads = (page, title, value) =>
  until(`"${title}" reads ${value}`, async () => (await figure(page, title).innerText()).replace(/,/g, '') === String(value));

async function choose(page, select, option) {
  await select.click();
  await page.locator('.ant-select-dropdown:visible .ant-select-item-option', { hasText: option }).first().click();
}

/** Confirms the open pop-up confirmation that asks `question`. */
async function confirmPopup(page, question) {
  const pop = page.locator('.ant-popover:visible', { hasText: question });
  await pop.getByRole('button', { name: /确\s*定/ }).click();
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

const jobsOf = (answer) => answer.jobs ?? answer.list ?? [];
const candidatesOf = (answer) => answer.candidates ?? answer.list ?? [];

describe('the five pages', () => {
  // Each page read by its own heading and the demonstration customer's data; with
  // LUMORA_SCREENSHOT_DIR set, each is also photographed to be looked at.
  const pages = [
    ['/customer/recruitment/', '招聘看板', async (page) => {
      await page.locator('.ant-table-row').first().waitFor();
      await until('the figures load', async () => (await figure(page, '开放岗位').innerText()) !== '0');
      await page.getByText('AI 自动招聘').waitFor();
    }],
    ['/customer/recruitment/publish/', '职位发布', async (page) => {
      await page.locator('.ant-table-row').first().waitFor();
      await page.locator('.ant-table-row', { hasText: '招聘中' }).first().waitFor();
    }],
    ['/customer/recruitment/candidates/', '候选人库', async (page) => {
      await page.locator('.ant-table-row').first().waitFor();
      await until('the page figures count rows', async () => (await figure(page, '本页候选人').innerText()) !== '0');
    }],
    ['/customer/recruitment/auto/', '自动招聘', async (page) => {
      await page.getByText(/全自动化已启用/).waitFor();
      await page.locator('.ant-table-row').first().waitFor();
      await page.locator('.ant-table-row', { hasText: '已开启' }).first().waitFor();
    }],
    ['/customer/recruitment/platforms/', '招聘平台授权', async (page) => {
      await page.getByTestId('platform-bosszhipin').getByText('扫码登录 BOSS直聘，用于真实候选人搜索与私信').waitFor();
      await page.getByTestId('platform-zhilian').getByText('智联招聘').first().waitFor();
      await figureReads(page, '支持平台', 2);
      assert.equal(await page.getByTestId('platform-douyin').count(), 0, 'short-video platforms stay on their own page');
    }],
  ];
  for (const [route, heading, check] of pages) {
    it(`${route} shows "${heading}" with the demonstration data`, async () => {
      const { page, context } = await h.newPage();
      await useSession(h, page, 'demo');
      await openPath(h, page, route);
      await page.getByRole('heading', { name: heading }).waitFor();
      await check(page);
      if (process.env.LUMORA_SCREENSHOT_DIR) {
        const name = `recruitment-${route.split('/').filter(Boolean).slice(2).join('-') || 'board'}.png`;
        await page.screenshot({ path: path.join(process.env.LUMORA_SCREENSHOT_DIR, name), fullPage: true });
      }
      await context.close();
    });
  }
});

describe('job-platform accounts', () => {
  it('a 智联招聘 account is authorised by its QR code and unbound again', async () => {
    const { page, context } = await h.newPage();
    const token = await useSession(h, page, 'demo');
    // The count the page must show once loaded; read from the page alone it could be the
    // empty list shown while the accounts are still on their way.
    const bound = await api(h, token, 'GET', '/api/social/accounts');
    const authorised = (bound.accounts ?? bound.list ?? bound).filter(
      (a) => ['bosszhipin', 'zhilian'].includes(a.platform) && a.status === 'active',
    ).length;
    assert.ok(authorised > 0, 'the demonstration customer has an authorised job-platform account');
    await openPath(h, page, '/customer/recruitment/platforms/');
    await page.getByRole('heading', { name: '招聘平台授权' }).waitFor();
    const card = page.getByTestId('platform-zhilian');
    await figureReads(page, '已授权账号', authorised);
    await card.getByText('未授权').waitFor();

    await card.getByRole('button', { name: '立即授权' }).click();
    const dialog = dialogTitled(page, '扫码登录智联招聘');
    await dialog.getByText('请使用智联招聘APP扫描二维码登录').waitFor();
    const address = decodeQr(await dialog.getByTestId('qr-image').getAttribute('src'));
    const phone = await context.newPage();
    await phone.goto(address);
    await phone.close();

    await toast(page, '智联招聘授权成功，已可用于真实搜索与私信').waitFor();
    await dialog.waitFor({ state: 'detached' });
    await card.getByText('已授权 1 个账号').waitFor();
    await figureReads(page, '已授权账号', authorised + 1);

    const row = page.locator('.ant-table-row', { hasText: '智联招聘' });
    await row.getByRole('button', { name: '解绑' }).click();
    const confirm = page.locator('.ant-modal-confirm', { hasText: '确认解绑' });
    await confirm.getByText(/^确定解绑「智联招聘」账号「.+」吗？解绑后该平台的真实搜索与私信将无法使用。$/).waitFor();
    await confirm.getByRole('button', { name: /解\s*绑/ }).click();
    await toast(page, '已解绑').waitFor();
    await card.getByText('未授权').waitFor();
    await figureReads(page, '已授权账号', authorised);
    await context.close();
  });
});

describe('jobs', () => {
  it('a published job is paused and closed, and the board follows', async () => {
    const { page, context } = await h.newPage();
    const token = await useSession(h, page, 'demo');
    const title = unique('前端工程师');
    const before = await api(h, token, 'GET', '/api/recruitment/pipeline/stats');

    await openPath(h, page, '/customer/recruitment/publish/');
    await page.getByRole('heading', { name: '职位发布' }).waitFor();
    await page.getByRole('button', { name: /发布新岗位/ }).click();
    const dialog = dialogTitled(page, '发布新岗位');
    await dialog.getByRole('button', { name: /发\s*布/ }).click();
    await dialog.getByText('请输入岗位名称').waitFor();
    await dialog.getByLabel('岗位名称').fill(title);
    await dialog.getByLabel('最低薪资 (元)').fill('15500');
    await dialog.getByLabel('最高薪资 (元)').fill('30000');
    await dialog.getByLabel('岗位描述').fill('负责招聘系统的前端开发');
    await dialog.getByRole('button', { name: /发\s*布/ }).click();
    await toast(page, '岗位发布成功').waitFor();
    const row = page.locator('.ant-table-row', { hasText: title });
    await row.getByText('16k-30k').waitFor();
    await row.getByText('招聘中').waitFor();

    await row.getByRole('button', { name: '详情' }).click();
    const detail = dialogTitled(page, '岗位详情');
    await detail.getByText('负责招聘系统的前端开发').waitFor();
    await detail.getByText('16k-30k').waitFor();
    await detail.locator('.ant-modal-close').click();

    await openPath(h, page, '/customer/recruitment/');
    await page.getByRole('heading', { name: '招聘看板' }).waitFor();
    await page.locator('.ant-table-row', { hasText: title }).getByText('15.5k-30k').waitFor();
    await figureReads(page, '开放岗位', before.activeJobs + 1);

    await openPath(h, page, '/customer/recruitment/publish/');
    await row.getByRole('button', { name: '暂停' }).click();
    await confirmPopup(page, '确定暂停该岗位？');
    await toast(page, '已暂停').waitFor();
    await row.getByText('已暂停').waitFor();
    await row.getByRole('button', { name: '恢复' }).waitFor();
    await row.getByRole('button', { name: '关闭' }).click();
    await confirmPopup(page, '确定关闭该岗位？');
    await toast(page, '已关闭').waitFor();
    await row.getByText('已关闭').waitFor();
    assert.equal(await row.getByRole('button', { name: '关闭' }).count(), 0, 'a closed job offers no closing');

    // Filtered by state, the figures count the filtered page and "全部岗位" the filtered total.
    await choose(page, page.locator('.ant-select').filter({ hasText: '筛选状态' }), '已关闭');
    const closed = await api(h, token, 'GET', '/api/recruitment/jobs?page=1&pageSize=10&status=closed');
    await figureReads(page, '全部岗位', closed.total);
    await figureReads(page, '已关闭', jobsOf(closed).length);
    await figureReads(page, '招聘中', 0);

    await openPath(h, page, '/customer/recruitment/');
    await page.getByRole('heading', { name: '招聘看板' }).waitFor();
    await page.locator('.ant-table-row', { hasText: title }).getByText('已关闭').waitFor();
    await figureReads(page, '开放岗位', before.activeJobs);
    await context.close();
  });
});

describe('search and the candidate pool', () => {
  it('"搜索" finds candidates shown in the result dialog and the pool; one is contacted and moved on, another rejected', async () => {
    const { page, context } = await h.newPage();
    const token = await useSession(h, page, 'demo');
    const job = await api(h, token, 'POST', '/api/recruitment/jobs', {
      title: unique('Java开发'),
      salaryMin: 20000,
      salaryMax: 35000,
      education: '本科',
      experience: '3-5年',
      jobType: '全职',
    });
    const before = await api(h, token, 'GET', '/api/recruitment/pipeline/stats');

    await openPath(h, page, '/customer/recruitment/auto/');
    await page.getByRole('heading', { name: '自动招聘' }).waitFor();
    await page.getByRole('button', { name: /新建搜索配置/ }).click();
    const dialog = dialogTitled(page, '新建搜索配置');
    await dialog.getByRole('button', { name: /创\s*建/ }).click();
    await dialog.getByText('请输入关键词').waitFor();
    const keywords = 'Java Spring';
    await choose(page, dialog.getByLabel('关联岗位'), job.title);
    await dialog.getByLabel('搜索关键词').fill(keywords);
    await dialog.getByLabel('地区').fill('上海');
    await dialog.getByRole('button', { name: /创\s*建/ }).click();
    await toast(page, '搜索配置创建成功').waitFor();
    const row = page.locator('.ant-table-row', { hasText: keywords }).filter({ hasText: '上海 · 全部平台' }).last();
    await row.getByText('未搜索').waitFor();

    await row.getByRole('button', { name: '搜索' }).click();
    const done = toast(page, /搜索完成，找到 \d+ 个候选人/);
    await done.waitFor();
    const count = Number((await done.innerText()).match(/找到 (\d+) 个/)[1]);
    assert.ok(count > 0, 'the demonstration platform answers with candidates');
    const result = dialogTitled(page, `搜索结果 - 找到 ${count} 个候选人`);
    await result.locator('.ant-list-item').first().waitFor();
    const names = await result.getByTestId('found-name').allInnerTexts();
    assert.equal(names.length, count);
    await result.locator('.ant-modal-close').click();
    await until('the last search shows', async () => (await row.getByText('未搜索').count()) === 0);

    // The pool, narrowed to this job, holds what the search found.
    await openPath(h, page, '/customer/recruitment/candidates/');
    await page.getByRole('heading', { name: '候选人库' }).waitFor();
    await choose(page, page.locator('.ant-select').filter({ hasText: '筛选岗位' }), job.title);
    const rows = page.locator('.ant-table-row');
    await until('the pool shows the found candidates', async () => (await rows.count()) === count);
    for (const name of names) await rows.filter({ hasText: name }).first().waitFor();
    await figureReads(page, '本页候选人', count);

    // Two candidates whose names are not shared, so each row is found by its name.
    const [first, second] = names.filter((n) => names.indexOf(n) === names.lastIndexOf(n));
    assert.ok(second, `two distinct names among ${names.join('、')}`);
    const firstRow = rows.filter({ hasText: first }).first();
    await firstRow.getByRole('button', { name: '联系' }).click();
    await page.locator('.ant-message-notice-content .ant-message-success').waitFor();
    const pooled = candidatesOf(await api(h, token, 'GET', `/api/recruitment/candidates?page=1&pageSize=50&jobId=${job.id}`));
    const contacted = pooled.find((c) => c.name === first);
    assert.ok(contacted.lastContactedAt, 'contact records its time');

    // Two moves, each to the first stage the selector offers for the stage shown.
    for (let i = 0; i < 2; i++) {
      const stage = await firstRow.locator('.ant-tag').first().innerText();
      await firstRow.locator('.ant-select').filter({ hasText: '流转' }).click();
      const options = page.locator('.ant-select-dropdown:visible .ant-select-item-option');
      const option = options.first();
      const next = await option.innerText();
      // The selector offers the record's own moves, as the server states them.
      const record = candidatesOf(await api(h, token, 'GET', `/api/recruitment/candidates?page=1&pageSize=50&jobId=${job.id}`)).find((c) => c.name === first);
      assert.equal(await options.count(), record.nextStages.length, `${stage} offers ${record.nextStages.join(', ')}`);
      await option.click();
      await toast(page, `候选人已流转至「${next}」`).waitFor();
      await until(`the row leaves "${stage}" for "${next}"`, async () => (await firstRow.locator('.ant-tag').first().innerText()) === next);
    }

    const secondRow = rows.filter({ hasText: second }).first();
    await secondRow.getByRole('button', { name: '拒绝' }).click();
    await confirmPopup(page, '确定将候选人标记为已拒绝？');
    await toast(page, '候选人已流转至「已拒绝」').waitFor();
    await secondRow.getByText('已拒绝').waitFor();

    // The drawer shows the contacted candidate's details.
    await firstRow.getByRole('button', { name: first }).click();
    const drawer = page.locator('.ant-drawer-content');
    await drawer.getByText('简历摘要').waitFor();
    await drawer.getByRole('button', { name: /联系候选人/ }).waitFor();
    await drawer.locator('.ant-drawer-close').click();

    await openPath(h, page, '/customer/recruitment/');
    await page.getByRole('heading', { name: '招聘看板' }).waitFor();
    // The platform's own schedule may add candidates meanwhile: the board shows what it counts now.
    const after = await api(h, token, 'GET', '/api/recruitment/pipeline/stats');
    assert.ok(after.totalCandidates >= before.totalCandidates + count, 'the pool counts the found candidates');
    await figureReads(page, '候选人总数', after.totalCandidates);
    await figureReads(page, '待面试', after.scheduledInterviews);
    await figureReads(page, '本周新增', after.newCandidatesThisWeek);
    await context.close();
  });
});
