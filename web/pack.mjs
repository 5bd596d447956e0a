// SPDX-License-Identifier: GPL-3.0-or-later
// The two files that the build makes out of the site (web/CMakeLists.txt):
//   node web/pack.mjs service-worker SITE TEMPLATE OUTPUT FILE...
//     the service worker, with the version (a digest of the files) and the
//     files it keeps for use without a network;
//   node web/pack.mjs single-file SITE OUTPUT...
//     the whole page in one HTML file: the styles, the font, the widget, the
//     program (its WebAssembly as base64) and the page's script inlined.
import { readFileSync, writeFileSync } from 'node:fs';
import { createHash } from 'node:crypto';
import path from 'node:path';

function fail(message) {
  console.error(`pack: ${message}`);
  process.exit(1);
}

// `text` with `from` replaced once by `to`; `from` must occur exactly once.
function replaceOnce(text, from, to, what) {
  const parts = text.split(from);
  if (parts.length !== 2) fail(`${what}: expected one ${JSON.stringify(from)}, found ${parts.length - 1}`);
  return parts[0] + (typeof to === 'function' ? to() : to) + parts[1];
}

function serviceWorker(site, template, output, files) {
  const digest = createHash('sha256');
  for (const file of files) {
    digest.update(`${file}\0`);
    digest.update(readFileSync(path.join(site, file)));
  }
  let text = readFileSync(template, 'utf8');
  text = replaceOnce(text, "const version = 'unbuilt';", `const version = '${digest.digest('hex').slice(0, 16)}';`, template);
  text = replaceOnce(text, 'const files = [];', `const files = ${JSON.stringify(['./', ...files])};`, template);
  writeFileSync(output, text);
}

const escapeHtml = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

// Script text inside <script>: no end tag or comment opener may show.
function inlineScript(text, what) {
  if (/<!--|<script/i.test(text)) fail(`${what} holds <!-- or <script, which cannot be inlined`);
  return text.replace(/<\/script/gi, '<\\/script');
}

function singleFile(site, outputs) {
  const read = (file, encoding = 'utf8') => readFileSync(path.join(site, file), encoding);
  const base64 = (file) => read(file, null).toString('base64');
  const pageName = 'index.html';
  let page = read(pageName);
  const edit = (from, to) => {
    page = replaceOnce(page, from, to, pageName);
  };

  // The widget, the program and the page's script as one module.
  const xterm = read('xterm/xterm.mjs').replace(/\n\/\/# sourceMappingURL=.*\s*$/, '\n');
  const exported = /export\s*\{\s*([\w$]+)\s+as\s+Terminal\s*\};?\s*$/.exec(xterm);
  if (exported === null) fail('xterm/xterm.mjs: no export of Terminal at its end');
  const program = replaceOnce(read('veskaron.js'), 'export default createVeskaron;', '', 'veskaron.js');
  let script = read('page.js');
  script = replaceOnce(script, "import { Terminal } from './xterm/xterm.mjs';\n", '', 'page.js');
  script = replaceOnce(script, "import createVeskaron from './veskaron.js';\n", '', 'page.js');
  const module = [
    `const { Terminal } = (() => {\n${xterm.slice(0, exported.index)}\nreturn { Terminal: ${exported[1]} };\n})();`,
    `const createVeskaron = (() => {\n${program}\nreturn createVeskaron;\n})();`,
    script,
  ].join('\n');

  const font = `url("data:font/woff2;base64,${base64('font/DejaVuSansMono-cp437.woff2')}")`;
  const style = replaceOnce(read('page.css'), 'url("font/DejaVuSansMono-cp437.woff2")', font, 'page.css');

  edit(
    '<link rel="icon" href="icons/icon.svg" type="image/svg+xml">',
    `<link rel="icon" href="data:image/svg+xml;base64,${base64('icons/icon.svg')}" type="image/svg+xml">`,
  );
  edit('<link rel="apple-touch-icon" href="icons/icon-192.png">\n', '');
  edit('<link rel="manifest" href="manifest.webmanifest">\n', '');
  edit('<link rel="stylesheet" href="xterm/xterm.css">', () => `<style>\n${read('xterm/xterm.css')}</style>`);
  edit('<link rel="stylesheet" href="page.css">', () => `<style>\n${style}</style>`);
  edit('<link rel="preload" href="font/DejaVuSansMono-cp437.woff2" as="font" type="font/woff2" crossorigin>\n', '');
  // The program and the widget are in the page itself.
  edit('<link rel="preload" href="veskaron.wasm" as="fetch" type="application/wasm" crossorigin>\n', '');
  edit('<link rel="modulepreload" href="veskaron.js">\n', '');
  edit('<link rel="modulepreload" href="xterm/xterm.mjs">\n', '');
  edit(
    '<script type="module" src="page.js" onerror="veskaronNotLoaded(\'its script did not load\')"></script>',
    () =>
      `<script id="veskaronWasm" type="application/octet-stream">${base64('veskaron.wasm')}</script>\n` +
      `<script type="module">\n${inlineScript(module, 'the page\'s module')}\n</script>`,
  );
  // What only the site has: its offline copy, its install, this file.
  const siteOnly = /<span class="siteOnly">[\s\S]*?<\/span>\n?/;
  if (!siteOnly.test(page)) fail(`${pageName}: no siteOnly part`);
  page = page.replace(siteOnly, '');
  // The licences, in the page.
  const licences = [
    ['font/LICENSE-DejaVu.txt', 'licenceDejaVu', 'DejaVu fonts'],
    ['xterm/LICENSE.txt', 'licenceXterm', 'xterm.js'],
  ];
  for (const [file, id] of licences) edit(`<a href="${file}">`, `<a href="#${id}">`);
  const texts = licences
    .map(([file, id, name]) => `<h3>${name}</h3>\n<pre class="licence" id="${id}">${escapeHtml(read(file))}</pre>\n`)
    .join('');
  edit('</main>', `<section class="notes" aria-labelledby="licences">\n<h2 id="licences">Licences</h2>\n${texts}</section>\n</main>`);

  for (const output of outputs) writeFileSync(output, page);
}

const [command, ...args] = process.argv.slice(2);
if (command === 'service-worker' && args.length >= 4) serviceWorker(args[0], args[1], args[2], args.slice(3));
else if (command === 'single-file' && args.length >= 2) singleFile(args[0], args.slice(1));
else fail('usage: pack.mjs service-worker SITE TEMPLATE OUTPUT FILE... | single-file SITE OUTPUT...');
