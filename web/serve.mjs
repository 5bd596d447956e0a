// SPDX-License-Identifier: GPL-3.0-or-later
// A small static file server for the site, bound to 127.0.0.1 only:
//   node web/serve.mjs [site directory] [port]
// Any static file server does as well; the site needs no special headers.
import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.woff2': 'font/woff2',
  '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};

// The file a request path names inside `root`, or null when it points
// outside it.
function fileFor(root, requestPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(requestPath.split('?')[0]);
  } catch {
    return null;
  }
  if (decoded.includes('\0')) return null;
  const file = path.resolve(root, `.${path.posix.normalize(`/${decoded}`)}`);
  return file === root || file.startsWith(root + path.sep) ? file : null;
}

// Serves `root` on 127.0.0.1; port 0 takes a free one; `otherTypes` maps
// file name endings to types sent in place of the usual ones. Resolves to
// the server once it listens.
export function startServer(root, port = 0, otherTypes = {}) {
  const siteRoot = path.resolve(root);
  const typeOf = { ...types, ...otherTypes };
  const server = createServer(async (request, response) => {
    let file = fileFor(siteRoot, request.url ?? '/');
    try {
      if (file === null) throw new Error('outside the site');
      if ((await stat(file)).isDirectory()) file = path.join(file, 'index.html');
      const size = (await stat(file)).size;
      response.writeHead(200, {
        'Content-Type': typeOf[path.extname(file)] ?? 'application/octet-stream',
        'Content-Length': size,
        'Cache-Control': 'no-cache',
      });
      if (request.method === 'HEAD') response.end();
      else createReadStream(file).pipe(response);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found\n');
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const root = process.argv[2] ?? 'build-web/site';
  const port = Number(process.argv[3] ?? process.env.PORT ?? 8080);
  const server = await startServer(root, port);
  console.log(`VESKARON: http://127.0.0.1:${server.address().port}/ (Ctrl+C stops the server)`);
}
