// node serve.mjs FOLDER [PORT]: serves the built site on 127.0.0.1 as any static
// host would (gzipped where the browser takes it) until Ctrl-C. The page tests
// and the benchmark use serveFolder on a free port.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.css': 'text/css', '.wasm': 'application/wasm', '.woff2': 'font/woff2',
  '.json': 'application/json', '.txt': 'text/plain; charset=utf-8', '.png': 'image/png',
};

export function siteServer(folder) {
  return createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://localhost').pathname));
    const file = join(folder, path.endsWith('/') ? path + 'index.html' : path);
    try {
      let body = await readFile(file);
      const headers = { 'content-type': TYPES[extname(file)] ?? 'application/octet-stream', 'cache-control': 'no-cache' };
      if (/\bgzip\b/.test(request.headers['accept-encoding'] ?? '') && extname(file) !== '.woff2') {
        body = gzipSync(body, { level: 9 });
        headers['content-encoding'] = 'gzip';
      }
      response.writeHead(200, headers).end(request.method === 'HEAD' ? undefined : body);
    } catch {
      response.writeHead(404, { 'content-type': 'text/plain' }).end('not found\n');
    }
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
