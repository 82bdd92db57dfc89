// Names the functions of a browser's stack trace of the game's WebAssembly, which ships without
// names: each "wasm-function[N]" is followed by the name the build's symbol map gives N.
//   node web/symbolize.mjs [build/web-wasm/web/kestrova.js.symbols] < trace.txt
// The map belongs to one build: use the one of the build that wrote the trace.
import { readFileSync } from 'node:fs';

const mapPath = process.argv[2] || 'build/web-wasm/web/kestrova.js.symbols';
const names = new Map();
for (const line of readFileSync(mapPath, 'utf8').split('\n')) {
  const colon = line.indexOf(':');
  if (colon <= 0) continue;
  // The map escapes characters outside names as \hh.
  const name = line.slice(colon + 1).replace(/\\([0-9a-f]{2})/g, (_, code) => String.fromCharCode(parseInt(code, 16)));
  names.set(line.slice(0, colon), name);
}
const trace = readFileSync(0, 'utf8');
process.stdout.write(trace.replace(/wasm-function\[(\d+)\]/g, (whole, index) => {
  const name = names.get(index);
  return name ? `${whole} ${name}` : whole;
}));
