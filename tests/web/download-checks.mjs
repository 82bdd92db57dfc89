// How the game's files travel: the server sends a file's brotli or gzip form as the browser takes
// it (a form older than its file never), and the page's WebAssembly is compiled while it streams in,
// which needs the server's application/wasm.
import { request } from 'node:http';
import { brotliCompressSync, brotliDecompressSync, gunzipSync, gzipSync, constants } from 'node:zlib';
import { mkdtempSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startServer } from '../../web/serve.mjs';

/// One GET with exactly these headers (node's http sends no Accept-Encoding of its own).
function get(port, path, headers) {
  return new Promise((resolve, reject) => {
    const asked = request({ host: '127.0.0.1', port, path, headers }, (response) => {
      const parts = [];
      response.on('data', (part) => parts.push(part));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(parts) }));
    });
    asked.on('error', reject);
    asked.end();
  });
}

function decoded(response) {
  const coding = response.headers['content-encoding'];
  if (coding === 'br') return brotliDecompressSync(response.body);
  if (coding === 'gzip') return gunzipSync(response.body);
  return response.body;
}

/// Runs in the page before its scripts: notes each compile of WebAssembly, from a stream or whole.
function watchCompiling() {
  window.wasmCompilations = [];
  const fromStream = WebAssembly.instantiateStreaming;
  WebAssembly.instantiateStreaming = function instantiateStreaming(...inputs) {
    window.wasmCompilations.push('streaming');
    return fromStream.apply(this, inputs);
  };
  const whole = WebAssembly.instantiate;
  WebAssembly.instantiate = function instantiate(bytes, ...rest) {
    if (!(bytes instanceof WebAssembly.Module)) window.wasmCompilations.push('whole');
    return whole.call(this, bytes, ...rest);
  };
}

export async function run(harness) {
  const { address, check, expect, openPhone } = harness;

  await check('the server sends the build\'s brotli or gzip form the browser takes, else gzip, else the file itself', async () => {
    const folder = mkdtempSync(join(tmpdir(), 'kestrova-encodings-'));
    const text = Buffer.from('Kestrova plays in the browser. '.repeat(400));
    // Forms made otherwise than the server would, so that the bytes tell which one was sent.
    const brotliForm = brotliCompressSync(text, { params: { [constants.BROTLI_PARAM_QUALITY]: 2 } });
    const gzipForm = gzipSync(text, { level: 1 });
    for (const name of ['game.js', 'plain.js', 'stale.js']) writeFileSync(join(folder, name), text);
    writeFileSync(join(folder, 'game.js.br'), brotliForm);
    writeFileSync(join(folder, 'game.js.gz'), gzipForm);
    // A form left from an older version of its file.
    writeFileSync(join(folder, 'stale.js.br'), brotliCompressSync('an older file'));
    const anHourAgo = new Date(Date.now() - 3_600_000);
    utimesSync(join(folder, 'stale.js.br'), anHourAgo, anHourAgo);
    const server = await startServer(folder, 0);
    const { port } = server.address();
    try {
      const cases = [
        { accept: 'gzip, deflate, br, zstd', path: '/game.js', coding: 'br', sent: brotliForm },
        { accept: 'gzip, deflate', path: '/game.js', coding: 'gzip', sent: gzipForm },
        { accept: 'br;q=0, gzip;q=0.8', path: '/game.js', coding: 'gzip', sent: gzipForm },
        { accept: '*', path: '/game.js', coding: 'br', sent: brotliForm },
        { accept: 'identity', path: '/game.js', coding: undefined, sent: text },
        { accept: undefined, path: '/game.js', coding: undefined, sent: text },
        { accept: 'gzip;q=0, br;q=0', path: '/game.js', coding: undefined, sent: text },
        { accept: 'br', path: '/plain.js', coding: undefined, sent: text },
        { accept: 'br, gzip', path: '/plain.js', coding: 'gzip' },
        { accept: 'br, gzip', path: '/stale.js', coding: 'gzip' },
      ];
      for (const { accept, path, coding, sent } of cases) {
        const response = await get(port, path, accept === undefined ? {} : { 'Accept-Encoding': accept });
        const asked = `${path} with Accept-Encoding ${accept}`;
        expect(response.status === 200, `${asked}: status ${response.status}`);
        expect(response.headers['content-encoding'] === coding,
          `${asked}: sent as ${response.headers['content-encoding']}, not ${coding}`);
        expect(/Accept-Encoding/.test(response.headers.vary || ''), `${asked}: no Vary: Accept-Encoding`);
        expect(Number(response.headers['content-length']) === response.body.length, `${asked}: a wrong Content-Length`);
        expect(decoded(response).equals(text), `${asked}: the body is not the file`);
        if (sent) expect(response.body.equals(sent), `${asked}: not the expected form of the file`);
      }
      // Revalidation answers the same for every coding.
      const first = await get(port, '/game.js', { 'Accept-Encoding': 'br' });
      const again = await get(port, '/game.js', { 'Accept-Encoding': 'gzip', 'If-None-Match': first.headers.etag });
      expect(again.status === 304 && again.body.length === 0, `a revalidation got ${again.status}`);
    } finally {
      server.close();
      rmSync(folder, { recursive: true, force: true });
    }
  });

  await check('the WebAssembly compiles as it streams in, and the game\'s files come brotli-compressed', async () => {
    // No service worker: every file comes from the server.
    const phone = await openPhone({ contextOptions: { serviceWorkers: 'block' }, initScript: watchCompiling });
    const remarks = [];
    phone.page.on('console', (message) => remarks.push(message.text()));
    const arrived = new Map();
    phone.page.on('response', (response) => {
      const path = new URL(response.url()).pathname;
      arrived.set(path.split('/').pop() || 'index.html', response.headers());
    });
    try {
      await phone.game.load(address);
      await phone.game.waitForScene('Splash');
      const compilations = await phone.page.evaluate(() => window.wasmCompilations);
      expect(compilations.join() === 'streaming', `the WebAssembly was compiled ${compilations.join(', then ') || 'never'}`);
      const fallback = remarks.find((text) => /streaming compile failed|falling back to ArrayBuffer/i.test(text));
      expect(!fallback, `the WebAssembly was not compiled while streaming: ${fallback}`);
      const named = (pattern) => [...arrived].find(([name]) => pattern.test(name));
      for (const [file, pattern, type] of [
        ['the WebAssembly', /\.wasm$/, 'application/wasm'],
        ['the script', /^kestrova[^/]*\.js$/, 'text/javascript'],
        ['the data pack', /\.data$/, 'application/octet-stream'],
      ]) {
        const found = named(pattern);
        expect(found, `${file} was not downloaded`);
        const headers = found[1];
        expect((headers['content-type'] || '').startsWith(type), `${file} came as ${headers['content-type']}`);
        expect(headers['content-encoding'] === 'br', `${file} came ${headers['content-encoding'] || 'uncompressed'}, not brotli`);
      }
    } finally {
      await phone.close();
    }
  });
}
