#!/usr/bin/env bash
# The page's browser test (ctest --test-dir build-web -L web): playwright-core, at the version
# package-lock.json pins, is installed once per machine into the web cache (tools/web-cache.sh);
# then page_test.js plays the built page in Debian's Chromium (the chromium on PATH, or
# $QM_CHROMIUM). Screenshots, the console and the figures go to BUILD_WEB_DIR/page-test/.
#   tests/web/run_page_test.sh BUILD_WEB_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
page="$(cd "${1:?usage: run_page_test.sh BUILD_WEB_DIR}" && pwd)"
# shellcheck source=tools/web-cache.sh
source "$here/../../tools/web-cache.sh"
cache="$(qm_web_cache)"

for tool in node npm; do
  if ! command -v "$tool" >/dev/null; then
    echo "run_page_test: '$tool' is missing: run tools/install-deps.sh --web" >&2
    exit 1
  fi
done
chromium="${QM_CHROMIUM:-$(command -v chromium || true)}"
if [[ -z "$chromium" || ! -x "$chromium" ]]; then
  echo "run_page_test: no chromium on PATH (tools/install-deps.sh --web), nor in QM_CHROMIUM" >&2
  exit 1
fi

modules="$cache/node-$(sha256sum "$here/package-lock.json" | cut -c1-16)"
if [[ ! -d "$modules/node_modules/playwright-core" ]]; then
  staging="$(mktemp -d "$cache/node.XXXXXX")"
  cp "$here/package.json" "$here/package-lock.json" "$staging/"
  echo "run_page_test: installing playwright-core into $modules" >&2
  (cd "$staging" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error >&2)
  # Moved into place whole; another run that got there first keeps its copy.
  mv -T "$staging" "$modules" 2>/dev/null || rm -rf "$staging"
fi

NODE_PATH="$modules/node_modules" exec node "$here/page_test.js" --root "$page" \
  --chromium "$chromium" --out "$page/page-test"
