// The README's pictures of a published family: every size in the normal,
// disabled and loading states, with and without an icon, in light and in
// dark, the first button focused from the keyboard.
//   TAVISHFENNIC=... FENNIC_TEMPLATES=... node family-pictures.mjs OUT_DIR
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const out = path.resolve(process.argv[2] || 'docs');
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'fennic-family-'));
execFileSync(process.env.TAVISHFENNIC, ['--publish',
  path.join(process.env.FENNIC_TEMPLATES, 'Ocean_PageletServer.FennicButton.pgt'), '--form', 'button', '--family',
  '--out', dir], { env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' } });
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
  userDataDir: path.join(dir, 'chromium'),
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run', '--force-device-scale-factor=1'] });
for (const scheme of ['light', 'dark']) {
  const tab = await browser.newPage();
  await tab.setViewport({ width: 900, height: 600 });
  await tab.setRequestInterception(true);
  tab.on('request', (r) => (r.url().startsWith('file:') ? r.continue() : r.abort()));
  await tab.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  await tab.goto(`file://${path.join(dir, 'Ocean.family.html')}`);
  const section = await tab.$(`section.tf-${scheme}`);
  // Focus the first button of the section, as the Tab key would.
  await tab.evaluate((s) => { s.querySelector('button:not([disabled])').focus({ focusVisible: true }); }, section);
  await section.screenshot({ path: path.join(out, `tavishfennic-family-${scheme}.png`) });
  await tab.close();
}
await browser.close();
fs.rmSync(dir, { recursive: true, force: true });
