// Turns a folder of the browser build's files into the site that is shipped: every file but the
// page and the service worker (and the manifest and icons, which browsers and installed apps ask
// for by a fixed name) is renamed name.<hash of its contents>.ext; index.html gets an inline
// script window.kestrovaFiles mapping each plain name to its hashed name and its own script and
// style tags rewritten; the service worker is written from its template with the build's files
// and a build hash. Files find each other only through that mapping (page.js's fileAddress), so no
// hashed file needs rewriting and any further file in the folder is hashed the same way.
//   node scripts/web-site.mjs FOLDER SERVICE_WORKER_TEMPLATE
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, renameSync, writeFileSync } from 'node:fs';
import { extname, join, relative, sep } from 'node:path';

const [folder, workerTemplate] = process.argv.slice(2);
if (!folder || !workerTemplate) {
  console.error('usage: node scripts/web-site.mjs FOLDER SERVICE_WORKER_TEMPLATE');
  process.exit(2);
}

function fail(text) {
  console.error(`web-site: ${text}`);
  process.exit(1);
}

const page = 'index.html';
const worker = 'service-worker.js';
// Asked for by a fixed name: the browser's update check, an installed app's start, the manifest.
const plainNames = new Set([page, worker, 'manifest.webmanifest']);
const keepsPlainName = (name) => plainNames.has(name) || /^icon-\d+\.png$/.test(name);
// The shape of a hashed name; web/serve.mjs sends such files as immutable.
const hashedNamePattern = /\.[0-9a-f]{16}\.[A-Za-z0-9]+$/;

const contentHash = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 16);

/// Every file under `root`, as paths relative to it with forward slashes, sorted.
function filesUnder(root) {
  const found = [];
  const walk = (at) => {
    for (const entry of readdirSync(at, { withFileTypes: true })) {
      const path = join(at, entry.name);
      if (entry.isDirectory()) walk(path);
      else if (entry.isFile()) found.push(relative(root, path).split(sep).join('/'));
    }
  };
  walk(root);
  return found.sort();
}

/// name.ext -> name.<hash>.ext (a file without an extension: name.<hash>).
function hashedName(path, hash) {
  const extension = extname(path);
  return `${path.slice(0, path.length - extension.length)}.${hash}${extension}`;
}

const escapeForRegExp = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

/// The page with the files' mapping before its first script and its own references renamed.
function rewritePage(text, mapping) {
  if (!text.includes('<script')) fail(`${page} has no script tag to put the file mapping before`);
  // Escaped so that no name can end the inline script.
  const json = JSON.stringify(mapping).replace(/</g, '\\u003c');
  let result = text.replace('<script', () => `<script>window.kestrovaFiles = ${json};</script>\n  <script`);
  for (const [plain, hashed] of Object.entries(mapping)) {
    result = result.replace(new RegExp(`((?:src|href)=")${escapeForRegExp(plain)}"`, 'g'), (unused, attribute) => `${attribute}${hashed}"`);
  }
  return result;
}

const all = filesUnder(folder);
if (!all.includes(page)) fail(`${folder}/${page} is missing`);
const stale = all.filter((name) => hashedNamePattern.test(name));
if (stale.length > 0) fail(`${folder} already holds files named by their contents (${stale[0]}): start from a clean folder`);

const mapping = {};
for (const name of all.filter((path) => !keepsPlainName(path))) {
  const hashed = hashedName(name, contentHash(readFileSync(join(folder, name))));
  renameSync(join(folder, name), join(folder, hashed));
  mapping[name] = hashed;
}
writeFileSync(join(folder, page), rewritePage(readFileSync(join(folder, page), 'utf8'), mapping));

// The build's hash covers every shipped file, the page with its mapping among them.
const shipped = filesUnder(folder).filter((name) => name !== worker);
const buildHash = contentHash(shipped.map((name) => `${name} ${contentHash(readFileSync(join(folder, name)))}\n`).join(''));
const build = {
  hash: buildHash,
  page,
  plain: shipped.filter((name) => !hashedNamePattern.test(name)),
  hashed: shipped.filter((name) => hashedNamePattern.test(name)),
};
const template = readFileSync(workerTemplate, 'utf8');
if (!template.includes('@BUILD@')) fail(`${workerTemplate} has no @BUILD@ to fill in`);
writeFileSync(join(folder, worker), template.replace('@BUILD@', () => JSON.stringify(build)));
console.error(`web-site: ${Object.keys(mapping).length} files named by their contents, build ${buildHash}`);
