// Writes FILE.gz and FILE.br beside each named file of the site folder, at the strongest
// settings, so that a server sends them compressed without compressing on every request. Each
// copy takes its file's modification time: a server sends it only while the two agree.
//   node precompress.mjs SITE_DIR FILE...
import { readFileSync, statSync, utimesSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const [site, ...files] = process.argv.slice(2);
if (!site || files.length === 0) {
  console.error('usage: node precompress.mjs SITE_DIR FILE...');
  process.exit(2);
}
for (const f of files) {
  const body = readFileSync(join(site, f));
  writeFileSync(join(site, f + '.gz'), gzipSync(body, { level: 9 }));
  writeFileSync(join(site, f + '.br'), brotliCompressSync(body, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: body.length },
  }));
  const { atime, mtime } = statSync(join(site, f));
  for (const packed of ['.gz', '.br']) utimesSync(join(site, f + packed), atime, mtime);
}
