// Lists keep their place: page, sort and filters live in the address, so a reload and Back
// return to them; dialogs give the keyboard's focus back to what opened them.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { startHarness } from './harness.mjs';
import { openPath, until, useSession } from './session.mjs';

let h;
before(async () => {
  h = await startHarness();
});
after(async () => {
  await h?.stop();
});

async function screenshot(page, name) {
  if (process.env.LUMORA_SCREENSHOT_DIR) await page.screenshot({ path: path.join(process.env.LUMORA_SCREENSHOT_DIR, name) });
}

const heading = (page, text) => page.locator('h1', { hasText: text }).first().waitFor();
const search = (page) => new URL(page.url()).searchParams;
const firstRows = (page) => page.locator('.ant-table-tbody tr.ant-table-row').evaluateAll((rows) => rows.map((r) => r.getAttribute('data-row-key')));

describe('lists keep their place', () => {
  it('the administrator customer list: sort and page in the address, back after a reload and after Back', async () => {
    const { page, context } = await h.newPage();
    await useSession(h, page, 'admin');
    await openPath(h, page, '/admin/tenants/');
    await heading(page, '客户管理');
    await page.locator('.ant-table-tbody tr.ant-table-row').first().waitFor();
    const newestFirst = await firstRows(page);

    await page.getByRole('columnheader', { name: '开通时间' }).click();
    await until('ascending sort in the address', async () => search(page).get('order') === 'ascend');
    assert.equal(search(page).get('sort'), 'createdAt');
    await until('oldest first', async () => (await firstRows(page))[0] !== newestFirst[0]);
    const oldestFirst = await firstRows(page);

    await page.reload();
    await heading(page, '客户管理');
    await until('the sort restored', async () => JSON.stringify(await firstRows(page)) === JSON.stringify(oldestFirst));
    assert.equal(await page.getByRole('columnheader', { name: '开通时间' }).getAttribute('aria-sort'), 'ascending');

    await page.getByRole('menuitem', { name: '代理商管理' }).click();
    await heading(page, '代理商管理');
    await page.goBack();
    await heading(page, '客户管理');
    assert.equal(search(page).get('sort'), 'createdAt');
    await until('the sort kept after Back', async () => JSON.stringify(await firstRows(page)) === JSON.stringify(oldestFirst));
    await context.close();
  });

  it('a filter chosen in the address is applied and shown in its field', async () => {
    const { page, context } = await h.newPage();
    await useSession(h, page, 'admin');
    await openPath(h, page, '/admin/tenants/?status=disabled');
    await heading(page, '客户管理');
    await page.locator('.ant-table-tbody tr:not(.ant-table-measure-row)').first().waitFor();
    const states = await page.locator('.ant-table-tbody tr.ant-table-row td:nth-child(4)').allInnerTexts();
    assert.ok(states.every((s) => !s.includes('正常')), `only frozen customers: ${JSON.stringify(states)}`);
    assert.equal(await page.getByLabel('状态筛选').first().innerText(), '已冻结');
    await context.close();
  });

  // Lists the platform pages are sorted by the platform: the header asks, the address keeps it.
  for (const [who, where, title, column, field, api, cell] of [
    ['agent', '/agent/customers/', '客户管理', '素材', 'materialCount', '/api/agent/customers', 3],
    ['admin', '/admin/version/', '版本管理', '版本Code', 'versionCode', '/api/version/versions', 2],
    ['admin', '/admin/logs/', '操作日志', '操作类型', 'action', '/api/admin/logs', null],
    ['agent', '/agent/settlement/', '分成结算', '金额（元）', 'amount', '/api/agent/settlement/records', null],
    ['admin', '/admin/earnings/', '收益管理', '金额', 'amount', '/api/admin/earnings', null],
    ['agent', '/agent/tickets/', '工单处理', '优先级', 'priority', '/api/tickets', null],
    ['admin', '/admin/announcement/', '系统公告', '创建时间', 'createdAt', '/api/admin/announcements/list', null],
  ]) {
    it(`${where} asks the platform to sort by "${column}"`, async () => {
      const { page, context } = await h.newPage();
      await useSession(h, page, who);
      await openPath(h, page, where);
      await heading(page, title);
      await page.locator('.ant-table-tbody tr.ant-table-row').first().waitFor();
      const asked = page.waitForRequest((r) => r.url().includes(`${api}?`) && r.url().includes(`sort=${field}`) && r.url().includes('order=ascend'));
      await page.getByRole('columnheader', { name: column }).click();
      await asked;
      await until('the sort in the address', async () => search(page).get('sort') === field);
      if (cell) {
        await until('the sorted rows shown', async () => {
          const values = (await page.locator(`.ant-table-tbody tr.ant-table-row td:nth-child(${cell})`).allInnerTexts()).map(Number);
          return values.length > 0 && values.every((v, i) => i === 0 || values[i - 1] <= v);
        });
      }
      await context.close();
    });
  }

  it('a paged server list keeps its page across a reload', async () => {
    const { page, context } = await h.newPage();
    await useSession(h, page, 'admin');
    // Five a page, as the address asks, so the seeded log has a second page.
    await openPath(h, page, '/admin/logs/?size=5');
    await heading(page, '操作日志');
    await page.locator('.ant-pagination-item-2').click();
    await until('page 2 in the address', async () => search(page).get('page') === '2');
    assert.equal(search(page).get('size'), '5');
    await page.reload();
    await heading(page, '操作日志');
    await page.locator('.ant-pagination-item-2.ant-pagination-item-active').waitFor();
    await context.close();
  });
});

describe('keyboard', () => {
  for (const [who, where, title, opener] of [
    ['agent', '/agent/customers/', '客户管理', '新建客户'],
    ['admin', '/admin/announcement/', '系统公告', '发布公告'],
    ['demo', '/customer/tickets/', '我的工单', '提交工单'],
  ]) {
    it(`Escape in "${opener}" gives the focus back to its button`, async () => {
      const { page, context } = await h.newPage();
      await useSession(h, page, who);
      await openPath(h, page, where);
      await heading(page, title);
      const button = page.getByRole('button', { name: opener }).first();
      await button.focus();
      await page.keyboard.press('Enter');
      await page.locator('.ant-modal-content:visible').first().waitFor();
      await page.keyboard.press('Escape');
      await until('the focus back on the opener', async () => (await page.evaluate(() => document.activeElement?.textContent ?? '')).includes(opener));
      await context.close();
    });
  }

  it('the first Tab reaches the skip link, which leads into the content', async () => {
    const { page, context } = await h.newPage();
    await useSession(h, page, 'demo');
    await openPath(h, page, '/customer/dashboard/');
    await heading(page, '数据总览');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement?.textContent), '跳到主要内容');
    await page.keyboard.press('Enter');
    await until('the focus in the content', async () => page.evaluate(() => document.activeElement?.id === 'main-content'));
    await context.close();
  });

  it('the administrator table stays readable at 150 % with the bell badge on the bell', async () => {
    const { page, context } = await h.newPage({ viewport: { width: 683, height: 453 }, deviceScaleFactor: 1.5 });
    await useSession(h, page, 'admin');
    await openPath(h, page, '/admin/tenants/');
    await heading(page, '客户管理');
    await page.locator('.ant-table-tbody tr.ant-table-row').first().waitFor();
    // The action column keeps its words on one line; the table scrolls sideways instead.
    const reset = page.getByRole('button', { name: '重置密码' }).first();
    const box = await reset.boundingBox();
    assert.ok(box && box.height < 40, `"重置密码" on one line: ${JSON.stringify(box)}`);
    const scroll = await page.locator('.ant-table-content').first().evaluate((el) => el.scrollWidth > el.clientWidth);
    assert.ok(scroll, 'the table scrolls inside itself');
    const bell = await page.getByRole('button', { name: '系统公告' }).boundingBox();
    const dot = await page.locator('.ant-badge-dot').first().boundingBox();
    assert.ok(bell && dot && dot.y >= 0 && dot.y < bell.y + bell.height && dot.x < bell.x + bell.width + 8, `badge on the bell: ${JSON.stringify({ bell, dot })}`);
    await screenshot(page, 'admin-tenants-150.png');
    await context.close();
  });
});
