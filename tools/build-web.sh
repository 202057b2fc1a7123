#!/usr/bin/env bash
# Builds Quillmoor for the browser into build-web/ (index.html, the .js, the .wasm, the
# assets and a config.toml), ready for any static web server.
#
#   tools/build-web.sh            build the libraries when needed, then the game
#   tools/build-web.sh --serve    the same, then serve build-web/ on http://127.0.0.1:8000/
#   tools/build-web.sh --libs     only make sure the library prefix exists; print its path
#
# The libraries (SDL2 and its image, font and sound libraries, FreeType, libpng, zlib, SQLite,
# pugixml, fmt, OpenSSL's libcrypto) are built from Debian's source packages, at the versions pinned below, with
# Emscripten into a prefix outside the clone: $QM_WEB_CACHE (default /var/cache/quillmoor-web,
# or ~/.cache/quillmoor-web when that cannot be written), one folder per set of pins. A prefix
# that exists is reused as it is; a change of a pin (or of the recipes) builds a new one.
# Jobs: $QM_JOBS, else one per core. Missing packages are installed first
# (tools/install-deps.sh --web, with sudo when not root).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

# --- pinned versions (Debian 12 source packages) ---
PINS=(
  zlib=1:1.2.13.dfsg-1
  libpng1.6=1.6.39-2+deb12u5
  freetype=2.12.1+dfsg-5+deb12u4
  libsdl2=2.26.5+dfsg-1
  libsdl2-ttf=2.20.1+dfsg-2
  libsdl2-image=2.6.3+dfsg-1
  libsdl2-mixer=2.6.2+dfsg-2
  sqlite3=3.40.1-2+deb12u2
  pugixml=1.13-0.2
  fmtlib=9.1.0+ds1-2
  openssl=3.0.20-1~deb12u2
)
# Raised whenever a recipe below changes what it builds.
RECIPES=4

serve=0
libs_only=0
for arg in "$@"; do
  case "$arg" in
    --serve) serve=1 ;;
    --libs) libs_only=1 ;;
    -h | --help)
      sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    *)
      echo "build-web: unknown argument '$arg' (see --help)" >&2
      exit 2
      ;;
  esac
done

jobs="${QM_JOBS:-$(nproc)}"
say() { echo "build-web: $*" >&2; }

# What is missing first (Emscripten, the source package tools, the font and image tools).
"$here/tools/install-deps.sh" --web >&2

# Emscripten's tools need these on Debian 12: acorn is found through NODE_PATH, and Node 20's
# own fetch breaks the loading of the wasm in Node-run build steps.
export NODE_PATH=/usr/share/nodejs
export NODE_OPTIONS="${NODE_OPTIONS:-} --no-experimental-fetch"
for tool in emcc emcmake emconfigure emmake emar dpkg-source apt-get tclsh; do
  if ! command -v "$tool" >/dev/null; then
    say "'$tool' is missing: run tools/install-deps.sh --web first"
    exit 1
  fi
done

# --- the cache folder and the prefix's name ---
# shellcheck source=tools/web-cache.sh
source "$here/tools/web-cache.sh"
cache="$(qm_web_cache)"
emcc_version="$(emcc -dumpversion)"
key="$(printf '%s\n' "${PINS[@]}" "recipes=$RECIPES" "emcc=$emcc_version" | sha256sum | cut -c1-16)"
prefix="$cache/prefix-$key"

# --- fetching the sources ---

# apt with the machine's own archives as source archives, in a private state folder: the
# machine's configuration is left as it is and no root is needed.
apt_dir="$cache/apt"
apt_options=()
prepare_apt() {
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  local sources="$apt_dir/sources.list.d"
  rm -f "$sources"/*
  if [[ -f /etc/apt/sources.list ]]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$sources/machine.list"
  fi
  local n=0 file
  for file in /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
    [[ -f "$file" ]] || continue
    n=$((n + 1))
    case "$file" in
      *.sources) sed 's/^Types:.*$/Types: deb-src/' "$file" >"$sources/machine-$n.sources" ;;
      *.list) sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file" >"$sources/machine-$n.list" ;;
    esac
  done
  apt_options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$sources"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
    -o Debug::NoLocking=1)
  if ((EUID == 0)); then apt_options+=(-o APT::Sandbox::User=root); fi
  say "reading the source package lists"
  apt-get "${apt_options[@]}" update -qq >&2
}

# Downloads and unpacks one pinned source package into $work/src/<name>.
fetch_source() {
  local pin="$1" name="${1%%=*}"
  local downloads="$cache/sources"
  mkdir -p "$downloads"
  local dsc
  dsc="$(ls "$downloads/${name}_"*.dsc 2>/dev/null | grep -F "_$(echo "${pin#*=}" | sed 's/^[0-9]*://').dsc" || true)"
  if [[ -z "$dsc" ]]; then
    ((${#apt_options[@]})) || prepare_apt
    say "downloading the source of $pin"
    (cd "$downloads" && apt-get "${apt_options[@]}" source --download-only -qq "$pin" >&2) || {
      say "the source package $pin cannot be downloaded: is its version still in the archive?"
      exit 1
    }
    dsc="$(ls "$downloads/${name}_"*.dsc | grep -F "_$(echo "${pin#*=}" | sed 's/^[0-9]*://').dsc")"
  fi
  rm -rf "$work/src/$name"
  dpkg-source --no-check -x "$dsc" "$work/src/$name" >/dev/null
}

# --- the recipes ---

cmake_lib() {
  local name="$1"
  shift
  emcmake cmake -S "$work/src/$name" -B "$work/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_FIND_ROOT_PATH="$stage" -DCMAKE_PREFIX_PATH="$stage" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >"$work/log/$name.configure" 2>&1 || {
    tail -30 "$work/log/$name.configure" >&2
    return 1
  }
  cmake --build "$work/build/$name" -j "$jobs" >"$work/log/$name.build" 2>&1 || {
    tail -30 "$work/log/$name.build" >&2
    return 1
  }
  cmake --install "$work/build/$name" >"$work/log/$name.install" 2>&1
}

build_zlib() {
  (cd "$work/src/zlib" && emconfigure ./configure --static --prefix="$stage" &&
    emmake make -j "$jobs" libz.a && emmake make install) >"$work/log/zlib" 2>&1 || {
    tail -30 "$work/log/zlib" >&2
    return 1
  }
}

build_libpng1_6() {
  cmake_lib libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_ROOT="$stage" -DM_LIBRARY=
}

build_freetype() {
  cmake_lib freetype -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$stage"
}

build_libsdl2() {
  # No threads in a page that is not cross-origin isolated; no GL: the game draws in software.
  cmake_lib libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
    -DSDL_PTHREADS=OFF
}

build_libsdl2_ttf() {
  cmake_lib libsdl2-ttf -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF \
    -DSDL2TTF_INSTALL=ON
}

build_libsdl2_image() {
  cmake_lib libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_BMP=OFF \
    -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
    -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF \
    -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_INSTALL=ON
}

build_libsdl2_mixer() {
  # Ogg Vorbis through the bundled stb_vorbis, and WAV: the formats of the game's sounds.
  cmake_lib libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF \
    -DSDL2MIXER_INSTALL=ON
}

build_sqlite3() {
  # Debian ships SQLite's full source tree: the amalgamation is made on the host (tclsh), then
  # compiled for the page. One thread, no extensions loaded from files.
  local src="$work/src/sqlite3" out="$work/build/sqlite3"
  mkdir -p "$out"
  (cd "$out" && "$src/configure" --disable-tcl >/dev/null && make sqlite3.c) >"$work/log/sqlite3" 2>&1 || {
    tail -30 "$work/log/sqlite3" >&2
    return 1
  }
  emcc -O2 -c "$out/sqlite3.c" -o "$out/sqlite3.o" -DSQLITE_THREADSAFE=0 \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0 \
    -DSQLITE_OMIT_DEPRECATED >>"$work/log/sqlite3" 2>&1
  mkdir -p "$stage/lib" "$stage/include"
  emar rcs "$stage/lib/libsqlite3.a" "$out/sqlite3.o"
  cp "$out/sqlite3.h" "$src/src/sqlite3ext.h" "$stage/include/" 2>/dev/null ||
    cp "$out/sqlite3.h" "$out/sqlite3ext.h" "$stage/include/"
}

build_pugixml() {
  cmake_lib pugixml -DPUGIXML_BUILD_TESTS=OFF
}

build_fmtlib() {
  cmake_lib fmtlib -DFMT_TEST=OFF -DFMT_DOC=OFF -DFMT_INSTALL=ON
}

build_openssl() {
  # libcrypto alone, for MD5, SHA-256, scrypt and random bytes: no assembler, threads, sockets,
  # engines or loadable modules in a page, and none of the algorithms the game does not use
  # (each would otherwise come along in the default provider's tables, into the download).
  local src="$work/src/openssl"
  local unused=(no-deprecated no-legacy no-cms no-ct no-ocsp no-srp no-ts no-cmp no-comp no-des
    no-rc2 no-rc4 no-rc5 no-idea no-camellia no-seed no-bf no-cast no-aria no-sm2 no-sm3 no-sm4
    no-whirlpool no-mdc2 no-rmd160 no-md4 no-blake2 no-siphash no-dsa no-dh no-ec no-gost
    no-ocb no-siv no-srtp no-psk no-ssl3 no-tls no-dtls)
  (cd "$src" && ./Configure linux-generic32 no-asm no-threads no-shared no-dso no-engine \
    no-module no-tests no-ui-console no-sock no-afalgeng "${unused[@]}" --prefix="$stage" \
    --openssldir=/etc/ssl CC=emcc AR=emar RANLIB=emranlib &&
    make -j "$jobs" build_generated && make -j "$jobs" libcrypto.a) >"$work/log/openssl" 2>&1 || {
    tail -30 "$work/log/openssl" >&2
    return 1
  }
  mkdir -p "$stage/include/openssl" "$stage/lib"
  cp "$src"/include/openssl/*.h "$stage/include/openssl/"
  cp "$src/libcrypto.a" "$stage/lib/"
}

build_prefix() {
  work="$(mktemp -d "$cache/work.XXXXXX")"
  stage="$work/prefix"
  mkdir -p "$work/src" "$work/build" "$work/log" "$stage"
  trap 'rm -rf "$work"' EXIT
  local started=$SECONDS pin name
  for pin in "${PINS[@]}"; do
    name="${pin%%=*}"
    fetch_source "$pin"
    say "building $pin"
    "build_${name//[-.]/_}" || {
      say "$pin did not build; its logs were in $work/log"
      exit 1
    }
  done
  # toml++ and nlohmann/json are headers only: those of Debian's libtomlplusplus-dev and
  # nlohmann-json3-dev.
  local headers
  for headers in toml++/toml.h nlohmann/json.hpp; do
    if [[ ! -f "/usr/include/$headers" ]]; then
      say "/usr/include/$headers is missing: run tools/install-deps.sh first"
      exit 1
    fi
    cp -r "/usr/include/${headers%%/*}" "$stage/include/"
  done
  printf '%s\n' "${PINS[@]}" "recipes=$RECIPES" "emcc=$emcc_version" >"$stage/PINS"
  # Moved into place whole, so an interrupted build never leaves a prefix that looks done.
  mv "$stage" "$prefix"
  say "libraries built in $((SECONDS - started)) s into $prefix"
}

# One build of the prefix at a time on the machine. The lock is the kernel's (flock), so it
# goes with the process that holds it: a run that was killed leaves the file, not the lock.
# The steps run without the lock's descriptor, so a step left running after a kill does not
# hold it either. Holding it, any work folder left in the cache is one a killed run left.
exec 9>>"$cache/lock"
if ! flock -n 9; then
  say "waiting for another build of the libraries (process $(cat "$cache/lock" 2>/dev/null || echo '?'))"
  flock 9
fi
echo $$ >"$cache/lock"
if [[ ! -f "$prefix/PINS" ]]; then
  rm -rf "$cache"/work.*
  build_prefix 9>&-
fi
flock -u 9
exec 9>&-
if ((libs_only)); then
  echo "$prefix"
  exit 0
fi

# --- the game ---
say "building the game into build-web/ (libraries from $prefix)"
export QM_WEB_PREFIX="$prefix"
(cd "$here" && cmake --preset web >&2)
cmake --build "$here/build-web" -j "$jobs" >&2
say "built: $here/build-web/index.html"

if ((serve)); then
  say "serving build-web/ on http://127.0.0.1:8000/ (Ctrl-C stops)"
  exec python3 -m http.server --bind 127.0.0.1 --directory "$here/build-web" 8000
fi
