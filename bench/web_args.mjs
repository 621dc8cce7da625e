// The command line of the web benchmarks: options taken out of the arguments by name, the
// site folder (build-web/site by default) and the browser (Debian's chromium by default).
import { execFileSync } from 'node:child_process';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const repo = resolve(dirname(fileURLToPath(import.meta.url)), '..');

export function webArgs(argv) {
  const args = argv.slice();
  const take = (name, dflt) => {
    const i = args.indexOf(name);
    if (i < 0) return dflt;
    const v = args[i + 1];
    args.splice(i, 2);
    return v;
  };
  const flag = (name) => {
    const i = args.indexOf(name);
    if (i >= 0) args.splice(i, 1);
    return i >= 0;
  };
  const chromium = () => take('--chromium', null) ||
    execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  // The site is what is left once every option has been taken.
  const site = () => resolve(args[0] || join(repo, 'build-web/site'));
  return { take, flag, chromium, site };
}
