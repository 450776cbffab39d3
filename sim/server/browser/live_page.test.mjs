// The live page in a real browser: Chromium, driven by Playwright, does the tour's roads with the
// mouse alone (the Settings pane, the road of a bulletin, the road of a reminder), checks the
// drawn phone and the transcript after each, saves the session and replays it with the
// simulator. Screenshots of the main screens go to TARROW8_SHOTS.
//
// Environment: TARROW8_SIM (the tarrow8-sim program), TARROW8_SHOTS (a folder for the
// screenshots), CHROMIUM (default /usr/bin/chromium).

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

const simulator = process.env.TARROW8_SIM;
const shots = process.env.TARROW8_SHOTS || join(tmpdir(), 'tarrow8-live-page-shots');
const work = mkdtempSync(join(tmpdir(), 'tarrow8-live-page-'));
let server, browser, page, address;

// A port nothing listens on now.
function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// Starts `tarrow8-sim --serve` and resolves with its address once it says it serves.
async function startSimulator() {
  const port = await freePort();
  server = spawn(simulator, ['--serve', '--port', String(port)], { stdio: ['ignore', 'pipe', 'pipe'] });
  let printed = '';
  server.stderr.on('data', (chunk) => { printed += chunk; });
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the simulator did not serve within 60 s:\n' + printed)), 60000);
    server.stdout.on('data', (chunk) => {
      printed += chunk;
      const found = /Serving the live phone at (http:\S+)/.exec(printed);
      if (found) {
        clearTimeout(timer);
        resolve(found[1]);
      }
    });
    server.on('exit', (code) => reject(new Error(`the simulator ended (${code}):\n${printed}`)));
  });
}

before(async () => {
  assert.ok(simulator, 'TARROW8_SIM names the tarrow8-sim program');
  mkdirSync(shots, { recursive: true });
  address = await startSimulator();
  // A fresh profile of its own: Playwright passes it as --user-data-dir.
  browser = await chromium.launchPersistentContext(join(work, 'profile'), {
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    acceptDownloads: true,
    viewport: { width: 1280, height: 1000 },
  });
  page = browser.pages()[0] || await browser.newPage();
  page.on('pageerror', (error) => { throw error; });
  await page.goto(address);
  await page.waitForSelector('#phone .lock-screen');
  await page.waitForFunction(() => document.querySelector('#recorded').textContent.includes('boot'));
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill('SIGTERM');
  rmSync(work, { recursive: true, force: true });
});

// Runs `gesture`, then waits for the phone the server sends after it.
async function act(gesture) {
  const seen = Number(await page.getAttribute('#phone', 'data-event'));
  await gesture();
  await page.waitForFunction((before) => Number(document.querySelector('#phone').getAttribute('data-event')) > before, seen);
}

async function drag(selector, dx, dy) {
  const box = await page.locator(selector).first().boundingBox();
  assert.ok(box, `${selector} is drawn`);
  const x = box.x + box.width / 2, y = box.y + Math.min(box.height / 2, 12);
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x + dx / 2, y + dy / 2, { steps: 4 });
  await page.mouse.move(x + dx, y + dy, { steps: 4 });
  await page.mouse.up();
}

async function transcriptHas(text) {
  await page.waitForFunction((t) => document.querySelector('#transcript').textContent.includes(t), text);
}

async function shot(name) {
  await page.locator('#phone').screenshot({ path: join(shots, name + '.png') });
}

function phoneHas(selector) {
  return page.locator('#phone ' + selector).count();
}

test('the Settings pane: a switch, greyed rows, the respring prompt, an application list', async () => {
  await act(() => page.click('#home-button'));  // unlock
  assert.equal(await phoneHas('.home-screen'), 1);
  await act(() => page.click('#phone .home-icon[data-application="com.apple.Preferences"]'));
  assert.equal(await phoneHas('.settings .pane-row[data-key="enabled"]'), 1);
  await act(() => page.click('#phone .pane-row[data-key="enabled"] .switch'));
  await transcriptHas('toggle enabled');
  assert.equal(await phoneHas('.pane-row[data-key="enabled"] .switch.on'), 1);

  await act(() => page.click('#phone .pane-row[data-key="mirrorNotificationCenter"] .switch'));
  assert.equal(await phoneHas('.pane-row.greyed[data-key="saveForUnlock"]'), 1);
  assert.equal(await phoneHas('.alert .alert-title:text("Tarrow 8")'), 1);
  await shot('settings-respring-prompt');
  await act(() => page.click('#phone .alert-button:text-is("No")'));
  assert.equal(await phoneHas('.alert'), 0);
  await act(() => page.click('#phone .pane-row[data-key="mirrorNotificationCenter"] .switch'));
  assert.equal(await phoneHas('.pane-row.greyed[data-key="saveForUnlock"]'), 0);
  await act(() => page.click('#phone .alert-button:text-is("No")'));

  await act(() => page.click('#phone .pane-row[data-identifier="NSAppBlackList"]'));
  await act(() => page.click('#phone .list-row[data-application="com.facebook.Facebook"]'));
  assert.equal(await phoneHas('.list-row.checked[data-application="com.facebook.Facebook"]'), 1);
  await shot('settings-black-list');
  await act(() => page.click('#phone .bar-button:has-text("Back")'));
  await act(() => page.click('#phone .bar-button:has-text("Settings")'));
  assert.equal(await phoneHas('.home-screen'), 1);
  await transcriptHas('check com.facebook.Facebook');

  // The home screen dragged left shows its second page; a click on the first dot turns back.
  await act(() => drag('#phone .home-page.shown', -150, 0));
  assert.equal(await phoneHas('.page-dot.on[data-page="2"]'), 1);
  assert.equal(await phoneHas('.home-page.shown[data-page="2"]'), 1);
  await transcriptHas('home-page 2');
  await act(() => page.click('#phone .page-dot[data-page="1"]'));
  assert.equal(await phoneHas('.home-page.shown[data-page="1"]'), 1);
  // And with the keyboard.
  await page.focus('#phone');
  await act(() => page.keyboard.press('PageDown'));
  assert.equal(await phoneHas('.home-page.shown[data-page="2"]'), 1);
  await act(() => page.keyboard.press('PageUp'));
  assert.equal(await phoneHas('.home-page.shown[data-page="1"]'), 1);
});

test('the road of a bulletin: published on the locked phone, unlocked, locked, it is back', async () => {
  await act(() => page.click('#sleep-button'));  // lock
  assert.equal(await phoneHas('.lock-screen'), 1);
  await page.selectOption('#post-app', 'com.apple.mobilemail');
  await page.fill('#post-id', 'e1');
  await page.fill('#post-title', 'Work');
  // A message of two lines, as the form's box takes it: the line posted reads back as typed.
  await page.fill('#post-message', 'Weekly report,\nas promised');
  await act(() => page.click('#post-button'));
  assert.equal(await phoneHas('.lock-list .row[data-bulletin="e1"]'), 1);
  await transcriptHas('message="Weekly report,\\nas promised"');
  assert.equal(await page.textContent('#phone .row[data-bulletin="e1"] .row-message'),
    'Weekly report,\nas promised');
  await shot('lock-screen-with-a-bulletin');
  // Slide to unlock, with the mouse.
  await act(() => drag('#phone .slide', 150, 0));
  assert.equal(await phoneHas('.lock-screen'), 0);
  await transcriptHas('device unlocked');
  // The status bar dragged down shows Notification Center with the bulletin.
  await act(() => drag('#phone .status-bar', 0, 200));
  assert.equal(await phoneHas('.notification-center .row[data-bulletin="e1"]'), 1);
  await shot('notification-center');
  await act(() => page.click('#home-button'));  // puts Notification Center away
  await act(() => page.click('[data-command="wait 1m"]'));
  await act(() => page.click('#sleep-button'));
  await act(() => page.click('[data-command="wait 1m"]'));
  assert.equal(await phoneHas('.lock-list .row[data-bulletin="e1"]'), 1);
  await page.waitForFunction(() => document.querySelector('#extension dd[data-name="keptItems"]').textContent.includes('e1'));
});

test('the road of a reminder: swipe, T, Add Reminder, the wheels, Add, the clock, it rings', async () => {
  await act(() => drag('#phone .lock-list .row[data-bulletin="e1"]', -120, 0));
  assert.equal(await phoneHas('.row.swiped[data-bulletin="e1"] .row-action'), await phoneHas('.row-action'));
  await act(() => page.click('#phone .row-action:text-is("T")'));
  assert.equal(await phoneHas('.sheet-button:text-is("Add Reminder")'), 1);
  await shot('actions-sheet');
  await act(() => page.click('#phone .sheet-button:text-is("Add Reminder")'));
  assert.equal(await phoneHas('.alert .date-picker'), 1);
  const was = await page.getAttribute('#phone .wheel-row.chosen', 'data-date');
  // Two notches of the wheel turn the picker two minutes on.
  await act(async () => {
    const box = await page.locator('#phone .date-picker').boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.wheel(0, 100);
    await page.mouse.wheel(0, 100);
  });
  const now = await page.getAttribute('#phone .wheel-row.chosen', 'data-date');
  assert.equal(Date.parse(now + ':00Z') - Date.parse(was + ':00Z'), 2 * 60000, `${was} -> ${now}`);
  await shot('reminder-alert-with-picker');
  await act(() => page.click('#phone .alert-button:text-is("Add")'));
  assert.equal(await phoneHas('.lock-list .row[data-bulletin="e1"] .reminder-dot'), 1);
  await page.waitForFunction(() => document.querySelector('#extension dd[data-name="reminders"]').textContent.includes('e1'));
  // The picker starts an hour on: the first hour passes quietly, the second rings it.
  await act(() => page.click('[data-command="wait 1h"]'));
  assert.equal(await phoneHas('.lock-list .row[data-bulletin="e1"] .reminder-dot'), 1);
  await act(() => page.click('[data-command="wait 1h"]'));
  await transcriptHas('e1 played lights and sound');
  assert.equal(await phoneHas('.lock-list .row[data-bulletin="e1"] .reminder-dot'), 0);
  await shot('after-the-reminder-rang');
});

test('without a mouse: the keyboard reaches every gesture', async () => {
  await page.focus('#phone');
  await act(() => page.keyboard.press('h'));  // home: unlock
  assert.equal(await phoneHas('.lock-screen'), 0);
  await act(() => page.keyboard.press('n'));  // Notification Center down
  const row = '#phone .nc-list .row[data-bulletin="e1"]';
  assert.equal(await page.getAttribute(row, 'tabindex'), '0');
  await page.focus(row);
  await act(() => page.keyboard.press('l'));  // press and hold
  assert.equal(await phoneHas('.sheet'), 1);
  await shot('long-pressed-row-sheet');
  await page.focus('#phone .sheet-button.cancel');
  await act(() => page.keyboard.press('Enter'));
  assert.equal(await phoneHas('.sheet'), 0);
  await page.focus('#phone');
  await act(() => page.keyboard.press('n'));  // Notification Center up
  assert.equal(await phoneHas('.notification-center'), 0);
  await act(() => page.keyboard.press('s'));  // sleep/wake: lock
  assert.equal(await phoneHas('.lock-screen'), 1);
  await page.focus('#phone .lock-list .row[data-bulletin="e1"]');
  await act(() => page.keyboard.press('ArrowLeft'));  // swipe
  await page.focus('#phone .row-action:text-is("T")');
  await act(() => page.keyboard.press('Enter'));
  await page.focus('#phone .sheet-button.cancel');
  await act(() => page.keyboard.press(' '));
  await transcriptHas('long-press e1');
  // The same press and hold with the mouse, held for a second.
  await act(() => page.keyboard.press('h'));
  await act(() => page.keyboard.press('n'));
  const box = await page.locator(row).boundingBox();
  await act(async () => {
    await page.mouse.move(box.x + box.width / 2, box.y + 10);
    await page.mouse.down();
    await new Promise((resolve) => setTimeout(resolve, 1000));
    await page.mouse.up();
  });
  assert.equal(await phoneHas('.sheet'), 1);
  await act(() => page.click('#phone .sheet-button.cancel'));
  await act(() => page.click('#nc-button'));
  await act(() => page.click('#sleep-button'));
});

test('the session saved from the page replays with the simulator to exit 0', async () => {
  await page.click('#expect-this');
  await page.waitForFunction(() => document.querySelector('#recorded').textContent.includes('expect lockscreen e1'));
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-scenario')]);
  const file = join(work, 'session.scenario');
  await download.saveAs(file);
  const text = readFileSync(file, 'utf8');
  for (const line of ['boot', 'toggle enabled', 'check com.facebook.Facebook', 'swipe lockscreen e1',
    'tap T', 'tap "Add Reminder"', 'tap Add', 'expect lockscreen e1']) {
    assert.ok(text.split('\n').includes(line), `the saved session has "${line}":\n${text}`);
  }
  const replay = spawnSync(simulator, [file], { encoding: 'utf8', timeout: 120000 });
  assert.equal(replay.status, 0, replay.stdout + replay.stderr);
  assert.match(replay.stdout, /commands?, all passed/);

  // Opening the saved file checks it as the program does and runs it a line at a time.
  await page.setInputFiles('#open-scenario', file);
  await page.waitForSelector('#opened:not([hidden])');
  const progress = await page.textContent('#opened-progress');
  assert.match(progress, /^0 of \d+ run$/);
  // It starts with `boot`: a fresh phone waits for it, and every line holds again.
  await page.waitForFunction(() => document.querySelector('#recorded').children.length === 0);
  const total = Number(progress.split(' ')[2]);
  await page.click('#run-opened');
  await page.waitForFunction((n) => document.querySelector('#opened-progress').textContent === n + ' of ' + n + ' run' &&
    document.querySelector('#recorded').children.length === n, total);
  assert.equal(await page.locator('#recorded li.failed').count(), 0, await page.textContent('#recorded'));
  await page.screenshot({ path: join(shots, 'live-page.png'), fullPage: false });
});

test('a push payload file posts its notification; the clock runs live and pauses again', async () => {
  // A payload the reader refuses says why, and posts nothing.
  const bad = join(work, 'bad.apns');
  writeFileSync(bad, '{"aps": {"alert": ');
  await page.fill('#post-id', 'p1');
  await page.selectOption('#post-app', 'com.apple.MobileSMS');
  await page.fill('#post-title', '');
  await page.fill('#post-message', '');
  await page.setInputFiles('#post-payload', bad);
  await page.click('#post-button');
  await page.waitForFunction(() => document.querySelector('#error').textContent.includes('payload file bad.apns is not JSON'));
  assert.equal(await phoneHas('.lock-list .row[data-bulletin="p1"]'), 0);

  const good = join(work, 'push.apns');
  writeFileSync(good, JSON.stringify({ aps: { alert: { title: 'Anna', body: 'Lunch at noon?' }, sound: 'Tri-tone' } }));
  await page.setInputFiles('#post-payload', good);
  await act(() => page.click('#post-button'));
  assert.equal(await phoneHas('.lock-list .row[data-bulletin="p1"]'), 1);
  await transcriptHas('publish p1 com.apple.MobileSMS title=Anna message="Lunch at noon?" sound=Tri-tone');
  await page.screenshot({ path: join(shots, 'posted-from-a-payload.png'), fullPage: false });

  // Unlocked and locked again, the kept bulletins come back a moment later: under live time
  // that happens by itself, and is recorded as the wait it took.
  await act(() => page.click('#home-button'));
  await act(() => page.click('#sleep-button'));
  assert.equal(await page.textContent('#clock-switch'), 'Run live');
  await page.click('#clock-switch');
  await page.waitForFunction(() => document.querySelector('#clock-switch').textContent === 'Pause');
  await page.waitForFunction(() => Array.from(document.querySelectorAll('#recorded li')).some((li) => li.textContent === 'wait 1s'));
  await page.waitForSelector('#phone .lock-list .row[data-bulletin="p1"]');
  await page.click('#clock-switch');
  await page.waitForFunction(() => document.querySelector('#clock-switch').textContent === 'Run live');

  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-scenario')]);
  const file = join(work, 'live.scenario');
  await download.saveAs(file);
  const text = readFileSync(file, 'utf8');
  assert.ok(text.includes('\npublish p1 com.apple.MobileSMS title=Anna message="Lunch at noon?" sound=Tri-tone\n'), text);
  assert.ok(text.includes('\nlock\nwait 1s\n'), text);
  const replay = spawnSync(simulator, [file], { encoding: 'utf8', timeout: 120000 });
  assert.equal(replay.status, 0, replay.stdout + replay.stderr);
});
