// Serves the built page (build/web) on 127.0.0.1 only. `node web/serve.mjs [--port N] [--root DIR]`;
// the tests import startServer with routes of their own.
import { createServer } from 'node:http';
import { gzipSync } from 'node:zlib';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};

// A file named by its contents (name.<16 hex digits>.ext) never changes: kept for a year without
// asking again. The page, the service worker, the manifest and the icons keep their names from
// build to build: revalidated on every use (a 304 when unchanged).
const namedByContents = /\.[0-9a-f]{16}\.[A-Za-z0-9]+$/;
const cachePolicy = (file) => (namedByContents.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache');

// Compressed once per file and version, not once per request.
const compressed = new Map();
async function gzipped(file, body) {
  const { mtimeMs } = await stat(file);
  const kept = compressed.get(file);
  if (kept && kept.mtimeMs === mtimeMs) return kept.body;
  const fresh = gzipSync(body);
  compressed.set(file, { mtimeMs, body: fresh });
  return fresh;
}

/// Serves `root` on 127.0.0.1:`port` (0: any free port); `routes` maps a path to a handler
/// (request, response) tried before the files. Resolves to the listening server.
export function startServer(root, port, routes = {}) {
  const folder = resolve(root);
  const server = createServer(async (request, response) => {
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (routes[path]) return routes[path](request, response);
    const file = normalize(join(folder, path.endsWith('/') ? `${path}index.html` : path));
    // Nothing outside the served folder, whatever the address says.
    if (file !== folder && !file.startsWith(folder + sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const { mtimeMs, size } = await stat(file);
      const tag = `"${Math.round(mtimeMs).toString(36)}-${size.toString(36)}"`;
      const headers = {
        'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': cachePolicy(file), ETag: tag,
      };
      if (request.headers['if-none-match'] === tag) {
        response.writeHead(304, headers).end();
        return;
      }
      const body = await readFile(file);
      // Compressed as a web host would send it, when the browser takes it so.
      if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
        response.writeHead(200, { ...headers, 'Content-Encoding': 'gzip', Vary: 'Accept-Encoding' });
        response.end(await gzipped(file, body));
        return;
      }
      response.writeHead(200, headers);
      response.end(body);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
    }
  });
  return new Promise((ready, failed) => {
    server.once('error', failed);
    server.listen(port, '127.0.0.1', () => ready(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const option = (name, fallback) => {
    const at = process.argv.indexOf(name);
    return at > 0 && process.argv[at + 1] ? process.argv[at + 1] : fallback;
  };
  const server = await startServer(option('--root', 'build/web'), Number(option('--port', 8080)));
  console.log(`Kestrova plays at http://127.0.0.1:${server.address().port}/ (Ctrl-C stops)`);
}
