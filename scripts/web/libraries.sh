#!/usr/bin/env bash
# Builds the game's libraries for WebAssembly from Debian's source packages (pinned in libraries.txt)
# into a private prefix under the cache folder, and prints that prefix on its last line.
#   scripts/web/libraries.sh CACHE_DIR
# Sources come from deb-src entries with the same URIs, suites and keys as this machine's apt sources,
# kept in a private apt state under CACHE_DIR (the machine's own apt lists are not changed). A prefix is
# reused as long as the pins, this script and the emscripten version are the same; each library that
# finished has its stamp, so an interrupted build resumes.
# Needs the emscripten environment of web-build.sh (EM_CONFIG, NODE_PATH) and dpkg-dev.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cache="${1:?usage: libraries.sh CACHE_DIR}"
jobs="${JOBS:-$(nproc)}"
say() { echo "web-build: $*" >&2; }
die() {
  echo "web-build: $*" >&2
  exit 1
}

mapfile -t pins < <(grep -v '^\s*#' "$here/libraries.txt" | sed '/^\s*$/d')
key="$( (cat "$here/libraries.txt" "$0" "$here/node" && emcc --version | sed -n 1p) | sha256sum | cut -c1-16)"
prefix="$cache/libs-$key"
src="$cache/sources"
work="$cache/work"
mkdir -p "$prefix" "$src" "$work"
for old in "$cache"/libs-*; do [ "$old" = "$prefix" ] || rm -rf "$old"; done

# --- Sources -----------------------------------------------------------------------------------------
apt_dir="$cache/apt"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/none.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "Dir::State::status=/var/lib/dpkg/status"
  -o "APT::Sandbox::User=$(id -un)")
apt_ready=""
apt_prepare() {
  [ -n "$apt_ready" ] && return
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  : > "$apt_dir/none.list"
  # The machine's enabled "deb" entries, as "deb-src" with the same URI, suites, components and key.
  python3 - "$apt_dir/sources.list.d/deb-src.list" << 'PY'
import glob, os, sys
out = []
def add(uri, suites, comps, opts):
    for s in suites:
        out.append("deb-src %s%s %s %s" % ("[%s] " % opts if opts else "", uri, s, " ".join(comps)))
for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    for stanza in open(path).read().split("\n\n"):
        f = {}
        key = None
        for line in stanza.splitlines():
            if line.startswith("#") or not line.strip():
                continue
            if line[0].isspace() and key:
                f[key] += " " + line.strip()
                continue
            key, _, value = line.partition(":")
            key = key.strip().lower()
            f[key] = value.strip()
        if "deb" not in f.get("types", "").split() or f.get("enabled", "yes").lower() == "no":
            continue
        opts = "signed-by=%s" % f["signed-by"] if f.get("signed-by", "").startswith("/") else ""
        for uri in f.get("uris", "").split():
            add(uri, f.get("suites", "").split(), f.get("components", "").split(), opts)
for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    if not os.path.isfile(path):
        continue
    for line in open(path):
        words = line.split("#", 1)[0].split()
        if not words or words[0] != "deb":
            continue
        words = words[1:]
        opts = ""
        if words and words[0].startswith("["):
            while not words[0].endswith("]"):
                words[0] += " " + words.pop(1)
            opts = words.pop(0)[1:-1].strip()
        if len(words) >= 2:
            add(words[0], [words[1]], words[2:], opts)
if not out:
    sys.exit("no enabled Debian package sources found in /etc/apt")
open(sys.argv[1], "w").write("\n".join(out) + "\n")
PY
  say "source lists: $(wc -l < "$apt_dir/sources.list.d/deb-src.list") deb-src entries from this machine's apt sources"
  apt-get "${apt_opts[@]}" -qq update > "$apt_dir/update.log" 2>&1 ||
    die "step 'library sources': apt-get update of the deb-src entries failed (see $apt_dir/update.log)"
  apt_ready=1
}

# Unpacks one pinned source package into $src/NAME-VERSION (downloaded once, then kept); sets $dir.
fetch() { # name package version
  local name=$1 package=$2 version=$3
  dir="$src/$1-${3//:/_}"
  if [ ! -f "$dir/.unpacked" ]; then
    apt_prepare
    rm -rf "$dir" "$src/dl-$name"
    mkdir -p "$src/dl-$name"
    say "downloading the source of $package $version"
    (cd "$src/dl-$name" && apt-get "${apt_opts[@]}" -qq source --download-only "$package=$version") \
      > "$src/dl-$name.log" 2>&1 ||
      die "step 'library sources': $package version $version is not downloadable from the archive" \
        "(apt-get said: $(grep -m1 -E '^(E|W):' "$src/dl-$name.log")). The archive lists:" \
        "$(apt-cache "${apt_opts[@]}" showsrc "$package" 2> /dev/null | sed -n 's/^Version: //p' | sort -u | tr '\n' ' ')-" \
        "pin one that downloads in scripts/web/libraries.txt."
    dpkg-source -x --no-check "$src/dl-$name"/*.dsc "$dir" > "$src/dl-$name.log" 2>&1 ||
      die "step 'library sources': could not unpack $package $version (see $src/dl-$name.log)"
    rm -rf "$src/dl-$name"
    touch "$dir/.unpacked"
  fi
}

# --- Builds ------------------------------------------------------------------------------------------
flags="-O2"
cmake_common=(-G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_C_FLAGS_RELEASE=$flags -DNDEBUG"
  "-DCMAKE_CXX_FLAGS_RELEASE=$flags -DNDEBUG" "-DCMAKE_INSTALL_PREFIX=$prefix" "-DCMAKE_PREFIX_PATH=$prefix"
  "-DCMAKE_FIND_ROOT_PATH=$prefix" -DBUILD_SHARED_LIBS=OFF "-DCMAKE_CROSSCOMPILING_EMULATOR=$here/node")

with_cmake() { # name source-dir cmake-args...
  local name=$1 dir=$2
  shift 2
  rm -rf "$work/$name"
  emcmake cmake -S "$dir" -B "$work/$name" "${cmake_common[@]}" "$@" > "$work/$name.log" 2>&1 &&
    cmake --build "$work/$name" -j "$jobs" >> "$work/$name.log" 2>&1 &&
    cmake --install "$work/$name" >> "$work/$name.log" 2>&1
}

build() { # name dir
  local name=$1 dir=$2
  case $name in
    zlib) # its CMake file wants a Windows resource Debian's source leaves out: its own configure works
      rm -rf "$work/zlib" && cp -a "$dir" "$work/zlib" &&
        (cd "$work/zlib" && CFLAGS="$flags" emconfigure ./configure --static "--prefix=$prefix" &&
          emmake make -j "$jobs" libz.a && emmake make install) > "$work/zlib.log" 2>&1 ;;
    png) with_cmake png "$dir" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF "-DZLIB_ROOT=$prefix" ;;
    jpeg)
      with_cmake jpeg "$dir" -DWITH_SIMD=0 -DENABLE_SHARED=0 -DWITH_TURBOJPEG=0 &&
        grep -q '^SIZE_T:INTERNAL=4$' "$work/jpeg/CMakeCache.txt" ||
        { echo "size_t of wasm32 recorded wrongly by CMake's test program" >> "$work/jpeg.log" && false; } ;;
    freetype) # built against the zlib above (its own copy clashes with it at link time)
      with_cmake freetype "$dir" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_BZIP2=ON \
        -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON "-DZLIB_ROOT=$prefix" ;;
    sdl2) with_cmake sdl2 "$dir" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF ;;
    image) # PNG and JPEG through its built-in decoder; nothing else is used
      with_cmake image "$dir" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
        -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=ON \
        -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
        -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF ;;
    ttf) with_cmake ttf "$dir" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF ;;
    mixer) # MP3 through its built-in decoder, WAVE; nothing else is used
      with_cmake mixer "$dir" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_OPUS=OFF \
        -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_VORBIS=OFF \
        -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF ;;
    pugixml) with_cmake pugixml "$dir" ;;
    json) with_cmake json "$dir" -DJSON_BuildTests=OFF ;;
    sqlite) # the amalgamation is made natively from the full source tree, then compiled to wasm
      rm -rf "$work/sqlite" && mkdir -p "$work/sqlite" &&
        (cd "$work/sqlite" && "$dir/configure" --disable-tcl > /dev/null && make sqlite3.c &&
          emcc $flags -DNDEBUG -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
            -DSQLITE_DQS=0 -c sqlite3.c -o sqlite3.o && emar rcs libsqlite3.a sqlite3.o &&
          mkdir -p "$prefix/include" "$prefix/lib" && cp sqlite3.h sqlite3ext.h "$prefix/include/" &&
          cp libsqlite3.a "$prefix/lib/") > "$work/sqlite.log" 2>&1 ;;
    *) die "scripts/web/libraries.txt names an unknown library '$name'" ;;
  esac
}

for pin in "${pins[@]}"; do
  read -r name package version <<< "$pin"
  [ -f "$prefix/.done-$name" ] && continue
  fetch "$name" "$package" "$version"
  start=$SECONDS
  say "building $name ($package $version) for WebAssembly"
  build "$name" "$dir" || die "step 'libraries': building $name failed; its log: $work/$name.log (last lines:" \
    "$(tail -3 "$work/$name.log" | tr '\n' ' '))"
  say "built $name in $((SECONDS - start)) s"
  touch "$prefix/.done-$name"
done
echo "$prefix"
