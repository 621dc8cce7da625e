// A local server of one site folder for the browser test and the web timing bench: the
// folder's files only; anything outside it, or missing, is a 404.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.data': 'application/octet-stream',
};

// Resolves to the listening server on a free local port. With `noStore`, every load fetches
// the files afresh (no browser cache), as a first visit does. `overrides` (a Map from a path in
// the folder to a body) answers instead of a file: a newer version being deployed.
// `port` 0: any free one.
export function serve(root, { noStore = false, overrides = new Map(), port = 0 } = {}) {
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    const file = normalize(join(root, path === '/' ? 'index.html' : path));
    if (!file.startsWith(root + '/')) {
      res.writeHead(404).end();
      return;
    }
    try {
      const name = file.slice(root.length + 1);
      const body = overrides.has(name) ? overrides.get(name) : await readFile(file);
      const headers = { 'Content-Type': types[extname(file)] || 'application/octet-stream' };
      if (noStore) headers['Cache-Control'] = 'no-store';
      res.writeHead(200, headers);
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((ok) => server.listen(port, '127.0.0.1', () => ok(server)));
}
