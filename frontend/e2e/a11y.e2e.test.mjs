// Accessibility of every page: axe-core in Chromium over the public site and the three
// roles' areas, once each page's data has loaded, and over the dialogs and drawers that
// pages open. Any critical or serious finding fails its page.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { startHarness } from './harness.mjs';
import { openPath, until, useSession } from './session.mjs';

const require = createRequire(import.meta.url);
const AXE = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

let h;
before(async () => {
  h = await startHarness();
});
after(async () => {
  await h?.stop();
});

// One row per page: who looks at it, where, and how the page's own heading (its one h1) begins.
// `open`: a button that opens a dialog, drawer or bell panel, checked as well once it is open.
const PAGES = [
  [null, '/login/', 'LumoraAI'],
  [null, '/register/', '暂不支持自主注册'],
  [null, '/auth/forgot-password/', '找回密码'],
  [null, '/login-simple/', 'LumoraAI'],
  [null, '/about/', '关于 LumoraAI'],
  [null, '/features/', '功能介绍'],
  [null, '/pricing/', '价格方案'],
  [null, '/help/', '帮助中心'],
  [null, '/privacy/', '隐私政策'],
  [null, '/terms/', '服务条款'],
  ['demo', '/customer/dashboard/', '数据总览', '系统公告'],
  ['demo', '/customer/ai-factory/', 'AI创作工厂'],
  ['demo', '/customer/ai-chat/', '商业助手', '历史'],
  ['demo', '/customer/digital-human/', 'AI数字人中心'],
  ['demo', '/customer/recruitment/', '招聘看板'],
  ['demo', '/customer/recruitment/publish/', '职位发布'],
  ['demo', '/customer/recruitment/candidates/', '候选人库'],
  ['demo', '/customer/recruitment/auto/', '自动招聘'],
  ['demo', '/customer/recruitment/platforms/', '招聘平台授权'],
  ['demo', '/customer/acquisition/accounts/', '平台账号授权'],
  ['demo', '/customer/acquisition/board/', '获客看板'],
  ['demo', '/customer/acquisition/discover/', '潜客发现'],
  ['demo', '/customer/acquisition/task/', '获客任务', '创建任务'],
  ['demo', '/customer/acquisition/comment/', '跟评中心'],
  ['demo', '/customer/share/board/', '分享看板'],
  ['demo', '/customer/share/code/', '平台转发二维码'],
  ['demo', '/customer/share/track/', '分享追踪'],
  ['demo', '/customer/materials/', '内容中心'],
  ['demo', '/customer/tickets/', '我的工单', '提交工单'],
  ['demo', '/customer/support/', '在线客服'],
  ['demo', '/customer/settings/security/', '安全设置'],
  ['demo', '/customer/api-keys/', 'API 设置', '添加API Key'],
  ['demo', '/customer/settings/app-download/', 'LumoraAI APP 下载'],
  ['demo', '/customer/login-logs/', '登录日志'],
  ['demo', '/account/', '账号总览'],
  ['demo', '/account/recharge/', '订阅管理'],
  ['demo', '/account/subscribe/', '套餐管理'],
  ['demo', '/account/staff/', '员工管理'],
  ['demo', '/account/knowledge/', '知识库管理'],
  ['demo', '/account/log/', '操作日志'],
  ['demo', '/notifications/', '通知中心'],
  ['demo', '/introduction/', '我的推荐'],
  ['demo', '/profile/', '个人中心'],
  ['demo', '/error/', '页面加载失败'],
  ['demo', '/not-found/', '404'],
  ['agent', '/agent/dashboard/', '欢迎回来', '待处理工单'],
  ['agent', '/agent/customers/', '客户管理', '新建客户'],
  ['agent', '/agent/usage/', '用量统计'],
  ['agent', '/agent/tickets/', '工单处理'],
  ['agent', '/agent/support/', '客服中心'],
  ['agent', '/agent/settlement/', '分成结算'],
  ['admin', '/admin/dashboard/', '数据总览', '系统公告'],
  ['admin', '/admin/tenants/', '客户管理', '开通客户'],
  ['admin', '/admin/agents/', '代理商管理', '新增代理商'],
  ['admin', '/admin/earnings/', '收益管理'],
  ['admin', '/admin/api-providers/', 'API 服务商'],
  ['admin', '/admin/announcement/', '系统公告', '发布公告'],
  ['admin', '/admin/logs/', '操作日志'],
  ['admin', '/admin/version/', '版本管理'],
  ['admin', '/admin/support/', '客服中心配置'],
  ['admin', '/admin/api-stats/', 'API 使用统计'],
  ['admin', '/admin/settings/security/', '修改密码'],
];

const BLOCKING = new Set(['critical', 'serious']);

/** Requests to the platform still open: a page has loaded when none are and nothing spins. */
function trackRequests(page) {
  const open = new Set();
  const mine = (r) => r.url().startsWith(h.platformOrigin);
  page.on('request', (r) => mine(r) && open.add(r));
  page.on('requestfinished', (r) => open.delete(r));
  page.on('requestfailed', (r) => open.delete(r));
  return async () =>
    until('the page to finish loading', async () => {
      if (open.size > 0) return false;
      return page.evaluate(() => !document.querySelector('.ant-skeleton, .ant-spin-spinning, .ant-table-placeholder .ant-spin'));
    });
}

async function axe(page) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.addScriptTag({ content: AXE });
  return page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((v) => ({
      id: v.id,
      impact: v.impact,
      help: v.help,
      nodes: v.nodes.map((n) => `${n.target.join(' ')} — ${n.failureSummary?.split('\n').slice(1, 2).join('') ?? ''}`),
    }));
  });
}

/** Counts by impact over all pages, printed at the end for the record. */
const tally = { critical: 0, serious: 0, moderate: 0, minor: 0 };
after(() => console.log(`axe findings by impact: ${JSON.stringify(tally)}`));

function tallyUp(violations) {
  for (const v of violations) tally[v.impact] = (tally[v.impact] ?? 0) + v.nodes.length;
}

function judge(where, violations) {
  const blocking = violations.filter((v) => BLOCKING.has(v.impact));
  if (blocking.length === 0) return;
  const lines = blocking.map((v) => `${v.impact} ${v.id} (${v.help}):\n    ${v.nodes.slice(0, 8).join('\n    ')}`);
  assert.fail(`${where} has critical or serious findings:\n  ${lines.join('\n  ')}`);
}

for (const role of [null, 'demo', 'agent', 'admin']) {
  describe(role ? `signed in as ${role}` : 'signed out', () => {
    for (const [who, path, heading, open] of PAGES.filter((p) => p[0] === role)) {
      it(`${path} passes axe${open ? ` with "${open}" open` : ''}`, async () => {
        const { page, context } = await h.newPage();
        try {
          const settled = trackRequests(page);
          if (who) await useSession(h, page, who);
          await openPath(h, page, path);
          await page.locator('h1', { hasText: heading }).first().waitFor();
          await settled();
          // Colours are measured at rest, not halfway through a transition.
          await page.addStyleTag({ content: '*, *::before, *::after { transition: none !important; animation: none !important; }' });
          const findings = await axe(page);
          if (open) {
            await page.getByRole('button', { name: open }).first().click();
            await page.locator('.ant-modal-content:visible, .ant-drawer-content:visible, .ant-popover-inner:visible').first().waitFor();
            await settled();
            findings.push(...(await axe(page)).map((v) => ({ ...v, id: `${v.id} [with "${open}" open]` })));
          }
          tallyUp(findings);
          // The page's own heading, and only one; one main landmark.
          const h1 = await page.locator('h1').allInnerTexts();
          assert.ok(h1.length === 1 && h1[0].startsWith(heading), `${path}: one h1 beginning "${heading}", found ${JSON.stringify(h1)}`);
          assert.equal(await page.locator('main, [role="main"]').count(), 1, `${path}: one main landmark`);
          judge(path, findings);
        } finally {
          await context.close();
        }
      });
    }
  });
}
