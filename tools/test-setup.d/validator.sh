# Sourced by tools/run-all-tests.sh: installs the glTF validator that the
# shpconv end-to-end tests run under node, from the committed lock file.
validator_dir="$root/tools/validator"
if [ ! -f "$validator_dir/node_modules/gltf-validator/package.json" ] ||
   [ "$validator_dir/package-lock.json" -nt "$validator_dir/node_modules/.package-lock.json" ]; then
  echo "== installing the glTF validator (npm ci in tools/validator)"
  (cd "$validator_dir" && npm ci --no-audit --no-fund --loglevel=error)
fi
unset validator_dir
