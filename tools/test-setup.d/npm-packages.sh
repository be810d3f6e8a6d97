# shellcheck shell=bash
# Sourced by tools/run-all-tests.sh: installs the npm packages that the
# stages to run need ($npm_entries, folder:package), each folder from its
# committed lock file, when missing or older than the lock file: the glTF
# validator of the shpconv tests (tools/validator:gltf-validator), and
# playwright-core, with which the viewer page's tests drive Debian's chromium
# (web/tests:playwright-core), and axe-core, which checks its accessibility
# (web/tests:axe-core).
for npm_entry in ${npm_entries:-}; do
  npm_dir="$root/${npm_entry%%:*}"
  npm_package="${npm_entry#*:}"
  if [ ! -f "$npm_dir/node_modules/$npm_package/package.json" ] ||
     [ "$npm_dir/package-lock.json" -nt "$npm_dir/node_modules/.package-lock.json" ]; then
    echo "== installing $npm_package (npm ci in ${npm_entry%%:*})"
    (cd "$npm_dir" && npm ci --no-audit --no-fund --loglevel=error)
  fi
done
unset npm_entry npm_dir npm_package
