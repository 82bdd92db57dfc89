// The page's server (web/serve.mjs) against what a request or the served folder may throw at it.
// Runs with `node --test`, without a browser.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, statSync, symlinkSync, unlinkSync, utimesSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { gunzipSync } from 'node:zlib';
import { startServer, wholeFileReads } from '../../web/serve.mjs';

let folder;
let outside;
let server;
let port;

/// One request; resolves to its status, headers and body. `onFirstBytes` runs when the body starts.
function ask(path, { method = 'GET', headers = {}, onFirstBytes } = {}) {
  return new Promise((resolve, reject) => {
    const asked = request({ host: '127.0.0.1', port, path, method, headers }, (response) => {
      const parts = [];
      response.on('data', (part) => {
        if (parts.length === 0 && onFirstBytes) onFirstBytes();
        parts.push(part);
      });
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(parts) }));
      response.on('error', reject);
    });
    asked.on('error', reject);
    asked.end();
  });
}

const text = (content) => Buffer.from(content.repeat(200));

before(async () => {
  folder = mkdtempSync(join(tmpdir(), 'kestrova-serve-'));
  outside = mkdtempSync(join(tmpdir(), 'kestrova-outside-'));
  writeFileSync(join(folder, 'index.html'), text('<p>Kestrova</p>'));
  writeFileSync(join(outside, 'secret.txt'), 'not for the page');
  symlinkSync(join(outside, 'secret.txt'), join(folder, 'out.txt'));
  symlinkSync(join(outside), join(folder, 'outFolder'));
  symlinkSync('index.html', join(folder, 'inside.html'));
  mkdirSync(join(folder, 'sub'));
  execFileSync('mkfifo', [join(folder, 'pipe.js')]);
  server = await startServer(folder, 0, {
    '/test/throws': () => { throw new Error('a handler that fails'); },
  });
  port = server.address().port;
});

after(() => {
  server.close();
  rmSync(folder, { recursive: true, force: true });
  rmSync(outside, { recursive: true, force: true });
});

describe('what is served', () => {
  const cases = [
    { path: '/', status: 200 },
    { path: '/inside.html', status: 200 },
    { path: '/out.txt', status: 404 },
    { path: '/outFolder/secret.txt', status: 404 },
    { path: '/pipe.js', status: 404 },
    { path: '/sub', status: 404 },
    { path: '/missing.js', status: 404 },
    { path: '/..%2f..%2fetc/passwd', status: 403 },
    { path: '/%E0%A4%A', status: 400 },
  ];
  for (const { path, status } of cases) {
    test(`${path} answers ${status}, with Vary and nosniff`, async () => {
      const response = await ask(path);
      assert.equal(response.status, status);
      assert.equal(response.headers.vary, 'Accept-Encoding');
      assert.equal(response.headers['x-content-type-options'], 'nosniff');
      if (status !== 200) assert.ok(!response.body.includes('not for the page'));
    });
  }
});

describe('methods', () => {
  for (const method of ['PUT', 'DELETE', 'POST', 'TRACE', 'OPTIONS', 'PATCH']) {
    test(`${method} is refused with 405 and the methods allowed`, async () => {
      const response = await ask('/index.html', { method });
      assert.equal(response.status, 405);
      assert.equal(response.headers.allow, 'GET, HEAD');
      assert.equal(response.headers.vary, 'Accept-Encoding');
      assert.equal(response.body.length, 0);
    });
  }
  test('HEAD tells the length of what GET sends, without a body', async () => {
    for (const headers of [{}, { 'Accept-Encoding': 'gzip' }]) {
      const head = await ask('/index.html', { method: 'HEAD', headers });
      const get = await ask('/index.html', { headers });
      assert.equal(head.status, 200);
      assert.equal(head.body.length, 0);
      assert.equal(head.headers['content-length'], String(get.body.length));
      assert.equal(head.headers.etag, get.headers.etag);
      assert.equal(head.headers['x-content-type-options'], 'nosniff');
    }
  });
});

describe('versions of a file', () => {
  test('a same-size change that keeps the file\'s times is sent, gzip or not, under a new tag', async () => {
    const file = join(folder, 'game.js');
    writeFileSync(file, text('first version '));
    const { atime, mtime } = statSync(file);
    const first = await ask('/game.js', { headers: { 'Accept-Encoding': 'gzip' } });
    writeFileSync(file, text('other version '));
    utimesSync(file, atime, mtime);
    for (const headers of [{ 'Accept-Encoding': 'gzip' }, {}]) {
      const second = await ask('/game.js', { headers });
      const body = second.headers['content-encoding'] === 'gzip' ? gunzipSync(second.body) : second.body;
      assert.deepEqual(body, text('other version '));
      assert.notEqual(second.headers.etag, first.headers.etag);
    }
    const revalidated = await ask('/game.js', { headers: { 'If-None-Match': first.headers.etag } });
    assert.equal(revalidated.status, 200);
  });

  test('a settled file whose compressed copy is kept is not read again, however many ask', async (context) => {
    const file = join(folder, 'pack.data');
    writeFileSync(file, text('pack bytes '));
    // The file as it is some time after it was written.
    context.mock.timers.enable({ apis: ['Date'], now: Date.now() + 60_000 });
    const first = await ask('/pack.data', { headers: { 'Accept-Encoding': 'gzip' } });
    const readsBefore = wholeFileReads();
    const answers = await Promise.all(Array.from({ length: 50 }, () => ask('/pack.data', { headers: { 'Accept-Encoding': 'gzip' } })));
    const plain = await ask('/pack.data');
    assert.equal(wholeFileReads(), readsBefore);
    for (const answer of answers) assert.deepEqual(answer.body, first.body);
    assert.deepEqual(plain.body, text('pack bytes '));
  });
});

describe('failures of one request', () => {
  test('a file removed while it is sent arrives whole, and the server answers on', async () => {
    const file = join(folder, 'big.data');
    const content = Buffer.alloc(8 * 1024 * 1024, 7);
    writeFileSync(file, content);
    const response = await ask('/big.data', { onFirstBytes: () => unlinkSync(file) });
    assert.equal(response.status, 200);
    assert.equal(response.body.length, content.length);
    assert.equal((await ask('/big.data')).status, 404);
  });

  test('a handler that throws gets a 500, and the server answers on', async () => {
    assert.equal((await ask('/test/throws')).status, 500);
    assert.equal((await ask('/index.html')).status, 200);
  });
});

