// The page of a run (`tarrow8-sim FILE --html PAGE`) in a real browser: a run with failures
// opens at the first one, and the keys n and p and the bar's buttons lead from failure to
// failure.
//
// Environment: TARROW8_SIM (the tarrow8-sim program), CHROMIUM (default /usr/bin/chromium).

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

const simulator = process.env.TARROW8_SIM;
const work = mkdtempSync(join(tmpdir(), 'tarrow8-run-page-'));
let browser, page;

// Two failed expectations far apart, with steps that change the screen between them.
const scenario = ['settings enabled=true', 'boot', 'expect launches 2'];
for (let i = 0; i < 12; i++) scenario.push(`publish m${i} com.apple.MobileSMS title=T${i}`, 'wait 1m');
scenario.push('expect count keptItems 99', 'lock');

before(async () => {
  assert.ok(simulator, 'TARROW8_SIM names the tarrow8-sim program');
  const file = join(work, 'failing.scenario');
  writeFileSync(file, scenario.join('\n') + '\n');
  const run = spawnSync(simulator, [file, '--html', join(work, 'page.html')], { encoding: 'utf8' });
  assert.equal(run.status, 1, run.stdout + run.stderr);
  browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
  page.on('pageerror', (error) => { throw error; });
  await page.goto('file://' + join(work, 'page.html'));
});

after(async () => {
  if (browser) await browser.close();
  rmSync(work, { recursive: true, force: true });
});

// The failed steps' ids; whether the top of step `id` is in the window, below the page's bar.
const failed = () => page.$$eval('li.step.failed', (steps) => steps.map((s) => s.id));
const inView = (id) => page.$eval('#' + id, (s) => {
  const top = s.getBoundingClientRect().top;
  return top >= 30 && top < window.innerHeight - 40;
});

test('the page opens at the first failure and n, p and the bar lead between failures', async () => {
  const ids = await failed();
  assert.equal(ids.length, 2, 'two failed steps');
  assert.equal(await page.$$eval('#failures a', (links) => links.length), 2, 'the index lists both');
  assert.ok(await page.evaluate(() => window.scrollY > 0), 'the page scrolled to the first failure');
  assert.ok(await inView(ids[0]), 'the first failure is in view');
  assert.ok(!(await inView(ids[1])), 'the second is further down');
  await page.keyboard.press('n');
  await page.waitForFunction((id) => location.hash === '#' + id, ids[1]);
  assert.ok(await inView(ids[1]));
  await page.keyboard.press('p');
  await page.waitForFunction((id) => location.hash === '#' + id, ids[0]);
  assert.ok(await inView(ids[0]));
  await page.click('.page-bar button[data-go="next"]');
  await page.waitForFunction((id) => location.hash === '#' + id, ids[1]);
});
