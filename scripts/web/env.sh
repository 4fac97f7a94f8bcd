# Sourced by the web scripts: the emscripten set-up of the browser build.
# Debian's emscripten keeps a frozen cache of its system libraries; a private, writable copy under the
# cache folder lets it add the variants the game's link asks for. Its optimiser finds its node modules
# through NODE_PATH, and every node it runs goes through scripts/web/node.
web_scripts="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
web_cache="${MOATFALL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/moatfall-web}"
web_em="$web_cache/emscripten"
web_env() {
  mkdir -p "$web_em"
  if [ ! -f "$web_em/cache/.copied" ]; then
    rm -rf "$web_em/cache"
    cp -a /usr/share/emscripten/cache "$web_em/cache"
    touch "$web_em/cache/.copied"
  fi
  # The configuration's text is part of emscripten's cache check: one that names this checkout's
  # folder would make every other checkout clear the cache. The node wrapper is copied beside it.
  cmp -s "$web_scripts/node" "$web_em/node" || cp "$web_scripts/node" "$web_em/node"
  cat > "$web_em/config.py" << PY
EMSCRIPTEN_ROOT = '/usr/share/emscripten'
LLVM_ROOT = '/usr/bin'
BINARYEN_ROOT = '/usr'
NODE_JS = '$web_em/node'
FROZEN_CACHE = False
CACHE = '$web_em/cache'
LLVM_ADD_VERSION = '14'
CLANG_ADD_VERSION = '14'
PY
  export EM_CONFIG="$web_em/config.py" NODE_PATH=/usr/share/nodejs
  # One compile before any parallel build: when the cache check fails, emscripten clears its cache and
  # installs its headers again, and compilers started together race over that (a header not found).
  printf 'int main(void) { return 0; }\n' > "$web_em/warm-up.c"
  emcc -c "$web_em/warm-up.c" -o "$web_em/warm-up.o" > "$web_em/warm-up.log" 2>&1 ||
    echo "web: emscripten could not compile a first file (see $web_em/warm-up.log)" >&2
}

# Installs those of the named Debian packages that are missing (with sudo when not root).
web_packages() {
  local need=() p sudo=""
  for p in "$@"; do dpkg -s "$p" > /dev/null 2>&1 || need+=("$p"); done
  [ ${#need[@]} -eq 0 ] && return 0
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}" > /dev/null
}
