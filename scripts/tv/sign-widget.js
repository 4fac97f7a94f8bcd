// Signs a Tizen widget folder with W3C widget signatures: the author's (author-signature.xml) and the
// distributor's (signature1.xml), by the signer of the npm package @tizentv/webide-common-tizentv.
//   node sign-widget.js TOOLS_DIR WIDGET_DIR
// The certificates are PKCS#12 files named by the environment, with their passwords:
// MOATFALL_TIZEN_AUTHOR_P12 / MOATFALL_TIZEN_AUTHOR_PASSWORD and MOATFALL_TIZEN_DISTRIBUTOR_P12 /
// MOATFALL_TIZEN_DISTRIBUTOR_PASSWORD. The package's own profile files and password store are not
// used: they keep passwords under a key built into the package.
'use strict';
const path = require('path');

const [tools, widget] = process.argv.slice(2);
if (!tools || !widget) {
  console.error('usage: sign-widget.js TOOLS_DIR WIDGET_DIR');
  process.exit(2);
}
const lib = path.join(tools, 'node_modules', '@tizentv', 'webide-common-tizentv', 'lib');
const PackageSigner = require(path.join(lib, 'packageSigner.js'));
const { parseP12File } = require(path.join(lib, 'cryptUtil.js'));

function certificate(role) {
  const file = process.env['MOATFALL_TIZEN_' + role + '_P12'];
  const password = process.env['MOATFALL_TIZEN_' + role + '_PASSWORD'];
  if (!file) throw new Error('MOATFALL_TIZEN_' + role + '_P12 names no certificate');
  if (password === undefined) throw new Error('MOATFALL_TIZEN_' + role + '_PASSWORD is not set');
  let parsed;
  try {
    parsed = parseP12File(file, password);
  } catch (e) {
    throw new Error(file + ': not a certificate with its key under that password (' + e.message + ')');
  }
  if (!parsed.privateKey || parsed.certChain.length === 0)
    throw new Error(file + ': holds no private key and certificate');
  return parsed;
}

try {
  const signer = new PackageSigner();
  signer.profileInfo.author = certificate('AUTHOR');
  signer.profileInfo.distributor1 = certificate('DISTRIBUTOR');
  signer.signPackage(path.resolve(widget), '');
} catch (e) {
  console.error('sign-widget: ' + e.message);
  process.exit(1);
}
