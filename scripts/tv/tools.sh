# Sourced by the TV scripts (after scripts/web/env.sh): their npm tools, pinned and installed into private
# folders under the web cache, the development certificates and the signature check.
tv_cli_version="3.2.1"        # @webos-tools/cli: ares-package
tv_signer_version="1.0.20"    # @tizentv/webide-common-tizentv: the widget signer
tv_lambda_version="2.0.2"     # chrome-aws-lambda: a headless Chromium 79 inside its tarball
tv_puppeteer_version="2.0.0"  # puppeteer-core of that Chromium's time

# Installs the named npm packages (NAME@VERSION ...) into DIR unless they are there at those versions.
tv_npm() {
  local dir="$1" pin name have ok=1
  shift
  for pin in "$@"; do
    name="${pin%@*}"
    have="$(node -p "require('$dir/node_modules/$name/package.json').version" 2> /dev/null || true)"
    [ "$name@$have" = "$pin" ] || ok=""
  done
  [ -n "$ok" ] && return 0
  command -v npm > /dev/null || {
    echo "tv: npm is missing (it comes with node)" >&2
    return 1
  }
  rm -rf "$dir"
  mkdir -p "$dir"
  echo '{"private": true}' > "$dir/package.json"
  # No install scripts: nothing they would fetch is needed, and they may fetch from elsewhere.
  (cd "$dir" && npm install --no-audit --no-fund --save-exact --ignore-scripts "$@" > "$dir/install.log" 2>&1) || {
    echo "tv: npm could not install $* (see $dir/install.log)" >&2
    return 1
  }
}

# The packaging tools; prints their folder.
tv_tools() {
  local dir="$web_cache/tv-tools"
  tv_npm "$dir" "@webos-tools/cli@$tv_cli_version" "@tizentv/webide-common-tizentv@$tv_signer_version" || return 1
  echo "$dir"
}

# Chromium 79 and its driver; prints the folder with chromium (and SwiftShader's GL libraries in
# swiftshader/, shipped in the same package, which that Chromium loads for WebGL without a GPU) and
# node_modules.
tv_old_chromium() {
  local dir="$web_cache/chromium-79"
  tv_npm "$dir" "chrome-aws-lambda@$tv_lambda_version" "puppeteer-core@$tv_puppeteer_version" || return 1
  if [ ! -x "$dir/bin/chromium" ] || [ "$(cat "$dir/bin/.from" 2> /dev/null)" != "$tv_lambda_version" ]; then
    rm -rf "$dir/bin"
    mkdir -p "$dir/bin/swiftshader"
    node -e '
      const fs = require("fs"), zlib = require("zlib");
      const [from, to] = process.argv.slice(1);
      fs.writeFileSync(to + "/chromium", zlib.brotliDecompressSync(fs.readFileSync(from + "/chromium.br")), { mode: 0o755 });
      fs.writeFileSync(to + "/swiftshader.tar", zlib.brotliDecompressSync(fs.readFileSync(from + "/swiftshader.tar.br")));
    ' "$dir/node_modules/chrome-aws-lambda/bin" "$dir/bin" || {
      echo "tv: could not unpack Chromium from chrome-aws-lambda" >&2
      return 1
    }
    tar -xf "$dir/bin/swiftshader.tar" -C "$dir/bin/swiftshader" && rm "$dir/bin/swiftshader.tar"
    echo "$tv_lambda_version" > "$dir/bin/.from"
  fi
  echo "$dir"
}

# Development certificates in DIR: a certificate authority (ca.pem), and an author and a distributor
# certificate it signed, each with its key as PKCS#12 under one random password (DIR/password, for the
# signing that follows).
tv_dev_certificates() {
  local dir="$1" role
  mkdir -p "$dir"
  chmod 700 "$dir"
  (
    set -e
    cd "$dir"
    openssl rand -hex 16 > password
    openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 3650 \
      -subj "/CN=Moatfall development CA" -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign
    for role in author distributor; do
      openssl req -newkey rsa:2048 -nodes -keyout "$role.key" -out "$role.csr" -subj "/CN=Moatfall development $role"
      printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n' > "$role.ext"
      openssl x509 -req -in "$role.csr" -CA ca.pem -CAkey ca.key -CAcreateserial -out "$role.pem" -days 3650 \
        -extfile "$role.ext"
      # The signer's PKCS#12 reader knows the classic encryption, not OpenSSL 3's default.
      openssl pkcs12 -export -inkey "$role.key" -in "$role.pem" -certfile ca.pem -out "$role.p12" \
        -passout file:password -keypbe PBE-SHA1-3DES -certpbe PBE-SHA1-3DES -macalg sha1
    done
    # Only the PKCS#12 files keep the keys, under the password; the authority's key is not kept.
    rm -f ./*.key ./*.csr ./*.ext ca.srl
  ) > "$dir/openssl.log" 2>&1
}

# Verifies one widget signature file against the files beside it, trusting the PEM certificates in
# TRUSTED (a file).
tv_verify_signature() {
  local file="$1" trusted="$2"
  (cd "$(dirname "$file")" && xmlsec1 --verify --trusted-pem "$trusted" --id-attr:Id Signature \
    --id-attr:Id http://www.w3.org/2000/09/xmldsig#:Object "$(basename "$file")")
}
