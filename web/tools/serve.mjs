// node serve.mjs FOLDER [PORT]: serves the built site on 127.0.0.1 as any static
// host would (gzipped where the browser takes it, with validators, so that a
// browser asks again but downloads a file only when it has changed) until
// Ctrl-C. The page tests and the benchmark use serveFolder on a free port.
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.css': 'text/css', '.wasm': 'application/wasm', '.woff2': 'font/woff2',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.txt': 'text/plain; charset=utf-8', '.png': 'image/png',
};

// What a file is sent as, kept while the file stays as it was.
const prepared = new Map();

async function prepare(file) {
  const status = await stat(file);
  if (!status.isFile()) throw new Error('not a file');
  const known = prepared.get(file);
  if (known && known.mtimeMs === status.mtimeMs && known.size === status.size) return known;
  const body = await readFile(file);
  const entry = {
    mtimeMs: status.mtimeMs, size: status.size, body,
    // woff2 is compressed already.
    gzipped: extname(file) === '.woff2' ? null : gzipSync(body, { level: 9 }),
    etag: `"${createHash('sha256').update(body).digest('base64url').slice(0, 22)}"`,
    lastModified: new Date(Math.floor(status.mtimeMs / 1000) * 1000).toUTCString(),
  };
  prepared.set(file, entry);
  return entry;
}

function unchanged(request, entry) {
  const tags = request.headers['if-none-match'];
  if (tags !== undefined) return tags.split(',').some(tag => tag.trim().replace(/^W\//, '') === entry.etag || tag.trim() === '*');
  const since = Date.parse(request.headers['if-modified-since'] ?? '');
  return !Number.isNaN(since) && since >= Date.parse(entry.lastModified);
}

export function siteServer(folder) {
  return createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://localhost').pathname));
    const file = join(folder, path.endsWith('/') ? path + 'index.html' : path);
    let entry;
    try {
      entry = await prepare(file);
    } catch {
      response.writeHead(404, { 'content-type': 'text/plain' }).end('not found\n');
      return;
    }
    const gzip = entry.gzipped && /\bgzip\b/.test(request.headers['accept-encoding'] ?? '');
    // The same tag for both encodings would let a cache mix them up.
    const etag = gzip ? entry.etag.replace(/"$/, '-gz"') : entry.etag;
    const headers = { 'cache-control': 'no-cache', etag, 'last-modified': entry.lastModified, vary: 'Accept-Encoding' };
    if (unchanged(request, { ...entry, etag })) {
      response.writeHead(304, headers).end();
      return;
    }
    headers['content-type'] = TYPES[extname(file)] ?? 'application/octet-stream';
    if (gzip) headers['content-encoding'] = 'gzip';
    response.writeHead(200, headers).end(request.method === 'HEAD' ? undefined : gzip ? entry.gzipped : entry.body);
  });
}

// The folder served on a free port; url and close().
export async function serveFolder(folder) {
  const server = siteServer(folder);
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [folder, port = '8000'] = process.argv.slice(2);
  const server = siteServer(folder);
  server.on('error', error => {
    console.error(error.code === 'EADDRINUSE'
      ? `Port ${port} on 127.0.0.1 is already in use: stop what serves there, or choose another port with PORT=8080 ./run web`
      : `Cannot serve on port ${port}: ${error.message}`);
    process.exit(1);
  });
  server.listen(Number(port), '127.0.0.1', () => {
    console.log(`The web edition is at http://127.0.0.1:${port}/ (Ctrl-C stops it)`);
  });
  process.on('SIGINT', () => process.exit(0));
}
