#!/usr/bin/env bash
# Builds the web version (build-web/) if needed and runs the browser test against it in
# headless Chromium. Installs what it needs first (Debian packages, playwright-core).
set -euo pipefail
PLK_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$PLK_ROOT/tools/setup.sh"
plk_install_web_test
plk_build_web >/dev/null
browser=$(command -v chromium || true)
if [ -z "$browser" ]; then
  echo "run_browser_test: chromium is not on PATH" >&2
  exit 1
fi
cd "$PLK_ROOT/web"
exec node browser_test.mjs "$PLK_ROOT/build-web" "$browser"
