#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Quillmoor need, skipping
# those already present. Runs apt-get as root, or through sudo for other users.
#   tools/install-deps.sh          the desktop game, its tests and the backup server
#   tools/install-deps.sh --web    also the browser build and its test (tools/build-web.sh)
set -euo pipefail

# The one list of packages the project needs (Debian 12 names).
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libfmt-dev libpugixml-dev libsqlite3-dev libtomlplusplus-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev libssl-dev ca-certificates
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libfontconfig-dev libnotify-dev
  fonts-noto-cjk fonts-dejavu-core espeak-ng sox librsvg2-bin xvfb python3
  libcpp-httplib-dev libsodium-dev libpqxx-dev postgresql nlohmann-json3-dev
  clang-16 libclang-rt-16-dev
)
# The browser build and its test, with --web: Emscripten, the tools that fetch and unpack the
# libraries' source packages (and make SQLite's amalgamation), cut the fonts and recompress
# the sprites of the page, and the headless browser with Node.js for the test.
WEB_PACKAGES=(
  emscripten dpkg-dev tcl fonttools fontconfig optipng
  chromium nodejs npm
)
# Packages whose command may come from elsewhere (Node.js of another archive brings npm along).
declare -A COMMAND_OF=([nodejs]=node [npm]=npm)

web=0
for arg in "$@"; do
  case "$arg" in
    --web) web=1 ;;
    *)
      echo "install-deps: unknown argument '$arg' (--web adds the browser build's packages)" >&2
      exit 2
      ;;
  esac
done
if ((web)); then PACKAGES+=("${WEB_PACKAGES[@]}"); fi

is_installed() {
  [[ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" == "install ok installed" ]] ||
    { [[ -n "${COMMAND_OF[$1]:-}" ]] && command -v "${COMMAND_OF[$1]}" >/dev/null; }
}

missing=()
for package in "${PACKAGES[@]}"; do
  is_installed "$package" || missing+=("$package")
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

if ((EUID == 0)); then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  echo "install-deps: these packages are missing: ${missing[*]}" >&2
  echo "install-deps: run this script as root or install sudo." >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q --no-install-recommends "${missing[@]}"
