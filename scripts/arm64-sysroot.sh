#!/usr/bin/env bash
# Makes a private arm64 root of Debian's -dev packages the game links against, for the cross build.
# The machine's own packages are not touched: a separate apt state downloads the arm64 packages and
# dpkg-deb unpacks them into the root. Usage: scripts/arm64-sysroot.sh ROOT
set -euo pipefail
root="$(realpath -m "${1:?usage: arm64-sysroot.sh ROOT}")"
# The libraries the game, its tests and tools link (every CMakeLists.txt); the asset generator's
# are not needed, it runs on this machine.
packages=(libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libpng-dev libsqlite3-dev
          libpugixml-dev nlohmann-json3-dev libgtest-dev libgmock-dev libcairo2-dev)
if [ -f "$root/.done" ] && [ "$(cat "$root/.done")" = "${packages[*]}" ]; then
  echo "arm64 root ready: $root"
  exit 0
fi
state="$root/apt"
mkdir -p "$state/lists/partial" "$state/cache/archives/partial" "$state/dpkg"
: > "$state/dpkg/status"
apt=(apt-get -q -o "Dir::State=$state" -o "Dir::State::Lists=$state/lists" -o "Dir::State::status=$state/dpkg/status"
     -o "Dir::Cache=$state/cache" -o "APT::Architecture=arm64" -o "APT::Architectures::=arm64"
     -o "Debug::NoLocking=1" -o "APT::Get::AllowUnauthenticated=false")
"${apt[@]}" update > "$state/update.log"
"${apt[@]}" install -y --download-only --no-install-recommends "${packages[@]}" > "$state/download.log"
sys="$root/sys"
rm -rf "$sys"
mkdir -p "$sys/usr/lib" "$sys/usr/bin" "$sys/usr/sbin"
# Debian keeps /lib inside /usr: unpack through the same links.
ln -s usr/lib "$sys/lib"
ln -s usr/bin "$sys/bin"
ln -s usr/sbin "$sys/sbin"
for deb in "$state"/cache/archives/*.deb; do
  case "$(basename "$deb")" in
    # The cross toolchain brings its own C library, its headers and the C++ runtime.
    libc6_* | libc6-dev_* | linux-libc-dev_* | libgcc-s1_* | libstdc++6_* | libcrypt1_* | libcrypt-dev_*) continue ;;
  esac
  dpkg-deb --fsys-tarfile "$deb" | tar -x --keep-directory-symlink -C "$sys"
done
# Links that point at absolute paths would leave the root: point them inside it.
find "$sys" -type l -lname '/*' | while read -r link; do
  target="$(readlink "$link")"
  ln -sfn "$sys$target" "$link"
done
echo "${packages[*]}" > "$root/.done"
echo "arm64 root ready: $root ($(ls "$state"/cache/archives/*.deb | wc -l) packages)"
