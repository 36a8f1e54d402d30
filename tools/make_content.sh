#!/usr/bin/env bash
# Rebuilds every derived content file from the song, the installed data
# packages and the reviewed override files, in order, and prints each
# tool's report. Needs unicode-data, opencc, python3-jieba and npm (see
# tools/setup.sh). A step that reports problems (stale overrides, failed
# checks) does not stop the later ones; the script exits non-zero at the end.
set -uo pipefail
cd "$(dirname "$0")/.."
py=/usr/bin/python3
failed=()

step() {
  echo "== $*"
  "$@" || failed+=("$*")
}

echo "== song coverage"
$py tools/song/coverage.py --write --show 0 | sed -n '1,2p;$p' || failed+=("coverage")
step npm ci --silent --no-audit --no-fund --prefix tools/tables
step $py tools/tables/make_tables.py
step $py tools/tables/check_tables.py
step $py tools/song/make_notes.py
step $py tools/reading/make_review.py
step $py tools/reading/make_char_tables.py
step npm ci --silent --no-audit --no-fund --prefix tools/reading
step $py tools/reading/make_famous.py

if [ ${#failed[@]} -gt 0 ]; then
  printf 'FAILED: %s\n' "${failed[@]}"
  exit 1
fi
echo "all content rebuilt"
