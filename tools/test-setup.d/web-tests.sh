# Sourced by tools/run-all-tests.sh: installs playwright-core, which the
# viewer page's tests drive Debian's chromium with, from the committed lock
# file.
web_tests_dir="$root/web/tests"
if [ ! -f "$web_tests_dir/node_modules/playwright-core/package.json" ] ||
   [ "$web_tests_dir/package-lock.json" -nt "$web_tests_dir/node_modules/.package-lock.json" ]; then
  echo "== installing playwright-core (npm ci in web/tests)"
  (cd "$web_tests_dir" && npm ci --no-audit --no-fund --loglevel=error)
fi
unset web_tests_dir
