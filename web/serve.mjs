// Serves the built page (build/web) on 127.0.0.1 only. `node web/serve.mjs [--port N] [--root DIR]`;
// the tests import startServer with routes of their own.
import { createServer } from 'node:http';
import { createHash } from 'node:crypto';
import { constants as fileConstants } from 'node:fs';
import { open, realpath } from 'node:fs/promises';
import { pipeline } from 'node:stream/promises';
import { promisify } from 'node:util';
import { gzip } from 'node:zlib';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const gzipped = promisify(gzip);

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

const allowedMethods = 'GET, HEAD';

// A file named by its contents (name.<16 hex digits>.ext) never changes: kept for a year without
// asking again. The page, the service worker, the manifest and the icons keep their names from
// build to build: revalidated on every use (a 304 when unchanged).
const namedByContents = /\.[0-9a-f]{16}\.[A-Za-z0-9]+$/;
const cachePolicy = (file) => (namedByContents.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache');

// Headers of every reply: a cache between the browser and here keeps each coding apart, and the
// browser takes each file as its Content-Type says.
const commonHeaders = { Vary: 'Accept-Encoding', 'X-Content-Type-Options': 'nosniff' };

// Without blocking on a FIFO, without following a link put in the file's place since it was resolved.
const openFlags = fileConstants.O_RDONLY | fileConstants.O_NONBLOCK | fileConstants.O_NOFOLLOW;

// File times have the kernel's coarse resolution: a rewrite of the same length moments after a
// read could keep them, so a file's version stands for its content only once it has settled.
const settlingNanoseconds = 2_000_000_000n;

/// The regular file at `path` below the real `folder`, open; null for anything else (missing, a
/// link out of the folder, a FIFO, a device, a folder).
async function openServedFile(path, folder) {
  const real = await realpath(path).catch(() => null);
  if (!real || !real.startsWith(folder + sep)) return null;
  const handle = await open(real, openFlags).catch(() => null);
  if (!handle) return null;
  const status = await handle.stat({ bigint: true }).catch(() => null);
  if (status && status.isFile()) return { handle, status, real };
  await handle.close();
  return null;
}

const versionKey = (status) => [status.dev, status.ino, status.size, status.mtimeNs, status.ctimeNs].join(':');

// A file's content tag and gzip copy by the version of the file they were made from, and the gzip
// copies by content: a file whose version changed but whose content did not keeps its copy.
const versions = new Map();
const gzipByContent = new Map();
let wholeReads = 0;

/// How many times a served file has been read whole since the module was loaded.
export const wholeFileReads = () => wholeReads;

async function readWhole(handle) {
  wholeReads += 1;
  return handle.readFile();
}

const isSettled = (status) => BigInt(Date.now()) * 1_000_000n - status.ctimeNs > settlingNanoseconds;

/// The ETag of an open file (from its content) and, when asked, its gzip copy. A settled file whose
/// version was seen before is not read again; any other is read whole once.
async function contentOf(opened, wantGzip) {
  const key = versionKey(opened.status);
  let version = versions.get(opened.real);
  let body = null;
  if (!version || version.key !== key) {
    body = await readWhole(opened.handle);
    version = { key, tag: `"${createHash('sha256').update(body).digest('base64url').slice(0, 22)}"` };
    if (isSettled(opened.status)) versions.set(opened.real, version);
  }
  if (!wantGzip) return { tag: version.tag, body, gzip: null };
  const copy = gzipByContent.get(version.tag) || gzipOf(version.tag, body || (await readWhole(opened.handle)));
  return { tag: version.tag, body, gzip: await copy };
}

// Compressed once per content, however many requests ask for it at the same time.
function gzipOf(tag, body) {
  const copy = gzipped(body);
  gzipByContent.set(tag, copy);
  copy.catch(() => gzipByContent.delete(tag));
  return copy;
}

/// The content codings the request's Accept-Encoding takes ("br;q=0" refuses br; "*" takes any).
export function acceptedEncodings(header) {
  const accepted = new Set();
  for (const part of (header || '').split(',')) {
    const [name, ...parameters] = part.trim().toLowerCase().split(';');
    const quality = parameters.map((parameter) => parameter.trim().match(/^q=([0-9.]+)$/)).find(Boolean);
    if (name && !(quality && Number(quality[1]) === 0)) accepted.add(name);
  }
  if (accepted.has('*')) {
    for (const coding of ['br', 'gzip']) accepted.add(coding);
  }
  return accepted;
}

// Files the build compressed beforehand (scripts/web.sh: FILE.br, FILE.gz), best first.
const precompressed = [['br', '.br'], ['gzip', '.gz']];

/// The build's brotli or gzip form of a file that the browser takes and that is not older than the
/// file, open; null when there is none.
async function precompressedForm(opened, folder, accepted) {
  for (const [coding, suffix] of precompressed) {
    if (!accepted.has(coding)) continue;
    const form = await openServedFile(opened.real + suffix, folder);
    if (form && form.status.mtimeNs >= opened.status.mtimeNs) return { form, coding };
    await form?.handle.close();
  }
  return null;
}

/// Sends an open file as a web host sends it: the build's brotli or gzip form where the browser
/// takes that coding, else gzip made here, else the file itself; 304 when the browser's copy is
/// the file's content. A whole file is read only for a version of it not seen before.
async function sendFile(request, response, opened, folder) {
  const accepted = acceptedEncodings(request.headers['accept-encoding']);
  const ready = await precompressedForm(opened, folder, accepted);
  try {
    const { tag, body, gzip: copy } = await contentOf(opened, !ready && accepted.has('gzip'));
    const headers = {
      ...commonHeaders, 'Content-Type': types[extname(opened.real)] || 'application/octet-stream',
      'Cache-Control': cachePolicy(opened.real), ETag: tag,
    };
    if (request.headers['if-none-match'] === tag) {
      response.writeHead(304, headers).end();
      return;
    }
    if (ready) {
      response.writeHead(200, { ...headers, 'Content-Encoding': ready.coding, 'Content-Length': Number(ready.form.status.size) });
      await sendOpen(request, response, ready.form);
      return;
    }
    if (copy) {
      response.writeHead(200, { ...headers, 'Content-Encoding': 'gzip', 'Content-Length': copy.length });
      response.end(request.method === 'HEAD' ? undefined : copy);
      return;
    }
    response.writeHead(200, { ...headers, 'Content-Length': body ? body.length : Number(opened.status.size) });
    if (body) response.end(request.method === 'HEAD' ? undefined : body);
    else await sendOpen(request, response, opened);
  } finally {
    await ready?.form.handle.close();
  }
}

// Streams the length an open file had when it was opened (nothing for HEAD), without holding it
// whole in memory; a file cut meanwhile ends the connection short of its Content-Length.
async function sendOpen(request, response, opened) {
  const size = Number(opened.status.size);
  if (request.method === 'HEAD' || size === 0) {
    response.end();
    return;
  }
  await pipeline(opened.handle.createReadStream({ start: 0, end: size - 1, autoClose: false }), response);
}

/// Ends a request that failed part-way: an answer when none has begun, else the connection, so that
/// the browser never takes a cut body for the whole one.
function failRequest(response, status, text) {
  if (response.headersSent) {
    response.destroy();
    return;
  }
  response.writeHead(status, { ...commonHeaders, 'Content-Type': 'text/plain' }).end(text);
}

/// Serves the regular files below `root` (GET and HEAD) on 127.0.0.1:`port` (0: any free port);
/// `routes` maps a path to a handler (request, response) tried before the files. One request's
/// failure ends that request only. Resolves to the listening server.
export async function startServer(root, port, routes = {}) {
  const folder = await realpath(resolve(root)).catch(() => resolve(root));
  const server = createServer(async (request, response) => {
    let opened = null;
    try {
      let path;
      try {
        path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
      } catch {
        response.writeHead(400, commonHeaders).end();
        return;
      }
      if (routes[path]) {
        await routes[path](request, response);
        return;
      }
      if (request.method !== 'GET' && request.method !== 'HEAD') {
        response.writeHead(405, { ...commonHeaders, Allow: allowedMethods }).end();
        return;
      }
      const file = normalize(join(folder, path.endsWith('/') ? `${path}index.html` : path));
      // Nothing outside the served folder, whatever the address says.
      if (!file.startsWith(folder + sep)) {
        response.writeHead(403, commonHeaders).end();
        return;
      }
      opened = await openServedFile(file, folder);
      if (!opened) {
        failRequest(response, 404, 'not found');
        return;
      }
      await sendFile(request, response, opened, folder);
    } catch (error) {
      if (error?.code !== 'ERR_STREAM_PREMATURE_CLOSE') console.error(`serve: ${request.url}: ${error?.message || error}`);
      failRequest(response, 500, 'cannot be read');
    } finally {
      await opened?.handle.close().catch(() => {});
    }
  });
  server.on('clientError', (error, socket) => socket.destroy());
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
