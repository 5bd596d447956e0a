// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the page's icons, icon-192.png and icon-512.png, from icon.svg with
// Debian's chromium (CHROME_PATH names another), then makes them small with
// Debian's pngquant (a palette of at most 256 colours, which the icon's few
// colours and their edges fit without a visible difference) and optipng;
// run after changing it:
//   apt install chromium pngquant optipng && node web/icons/makeIcons.mjs
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const folder = path.dirname(fileURLToPath(import.meta.url));
const svg = readFileSync(path.join(folder, 'icon.svg'), 'utf8');
const args = process.getuid?.() === 0 ? ['--no-sandbox'] : [];
const browser = await puppeteer.launch({ executablePath: process.env.CHROME_PATH ?? '/usr/bin/chromium', headless: true, args });
try {
  const page = await browser.newPage();
  for (const size of [192, 512]) {
    await page.setViewport({ width: size, height: size });
    await page.setContent(`<style>html,body{margin:0;background:transparent}svg{display:block;width:${size}px;height:${size}px}</style>${svg}`);
    const file = path.join(folder, `icon-${size}.png`);
    await page.screenshot({ path: file, omitBackground: true });
    execFileSync('pngquant', ['--quality=90-100', '--speed=1', '--strip', '--force', '--output', file, file]);
    execFileSync('optipng', ['-quiet', '-o7', '-strip', 'all', file]);
  }
} finally {
  await browser.close();
}
