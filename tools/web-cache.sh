# Sourced by tools/build-web.sh and tests/web/run_page_test.sh: the folder, outside the clone,
# where the browser build keeps what it makes once per machine (the library prefix, the
# downloaded source packages, the page test's Node modules): $QM_WEB_CACHE, else
# /var/cache/quillmoor-web where it can be written, else ~/.cache/quillmoor-web.
qm_web_cache() {
  local wanted="${QM_WEB_CACHE:-/var/cache/quillmoor-web}"
  if mkdir -p "$wanted" 2>/dev/null && [[ -w "$wanted" ]]; then
    echo "$wanted"
  else
    local fallback="${XDG_CACHE_HOME:-$HOME/.cache}/quillmoor-web"
    mkdir -p "$fallback"
    echo "$fallback"
  fi
}
