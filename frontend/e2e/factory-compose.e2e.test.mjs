// "智能剪辑" in a browser against the real platform: the uploaded clips are composed as a
// platform job whose bar moves with FFmpeg's progress, and "停止" ends it and returns the
// page to its form.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startHarness } from './harness.mjs';
import { openPath, until, useSession } from './session.mjs';

let h;
let dir;
before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lumora-compose-'));
  // Two ten-second clips: twenty seconds at the form's full size keep FFmpeg busy a while.
  for (const [name, source] of [['a.mp4', 'testsrc'], ['b.mp4', 'testsrc2']]) {
    execFileSync('ffmpeg', ['-hide_banner', '-loglevel', 'error', '-y', '-f', 'lavfi', '-i', `${source}=size=320x240:rate=25:duration=10`,
      '-f', 'lavfi', '-i', 'sine=frequency=440:duration=10', '-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p',
      '-c:a', 'aac', '-shortest', path.join(dir, name)]);
  }
  h = await startHarness();
});
after(async () => {
  await h?.stop();
  fs.rmSync(dir, { recursive: true, force: true });
});

describe('factory composition on the platform', () => {
  it('the bar moves with the job and "停止" returns to the form', async () => {
    const { page, context } = await h.newPage();
    try {
      await useSession(h, page, 'fresh');
      await openPath(h, page, '/customer/ai-factory/');
      await page.locator('[data-category="smart-edit"]').click();
      await page.getByRole('heading', { name: '智能剪辑' }).first().waitFor();
      await page.locator('textarea#description').fill('门店开业活动混剪');
      await page.locator('input[type="file"]').setInputFiles([path.join(dir, 'a.mp4'), path.join(dir, 'b.mp4')]);
      await until('both clips uploaded', async () => (await page.locator('.ant-upload-list-item-done').count()) >= 2);
      await page.getByRole('button', { name: /开始生成智能剪辑/ }).click();

      const bar = page.getByTestId('compose-bar');
      await bar.waitFor({ timeout: 120000 });
      // Three rising readings of the bar, each one awaited.
      const readings = [];
      await until('the bar to move three times', async () => {
        const percent = parseInt((await bar.locator('.ant-progress-text').textContent()) ?? '0', 10);
        if (percent > 0 && percent < 100 && (readings.length === 0 || percent > readings.at(-1))) readings.push(percent);
        return readings.length >= 3;
      }, 4000);
      assert.match(await page.getByTestId('compose-line').textContent(), /^已合成 .+ \/ 共 20 秒，(预计还需 .+|正在估算剩余时间)$/);
      if (process.env.LUMORA_SCREENSHOT_DIR) {
        await page.screenshot({ path: path.join(process.env.LUMORA_SCREENSHOT_DIR, 'factory-composing.png'), fullPage: true });
      }

      await page.getByTestId('compose-stop').click();
      await page.locator('.ant-message-notice').filter({ hasText: '已停止合成，页面已恢复到合成前的状态' }).waitFor({ timeout: 60000 });
      await page.getByTestId('factory-progress').waitFor({ state: 'detached' });
      assert.equal(await page.getByTestId('factory-result').count(), 0);
      assert.equal(await page.locator('textarea#description').inputValue(), '门店开业活动混剪');
      await page.getByRole('button', { name: /开始生成智能剪辑/ }).waitFor();
    } finally {
      await context.close();
    }
  });
});
