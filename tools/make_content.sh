#!/usr/bin/env bash
# Rebuilds every derived content file from the song and the installed data
# packages, in order. Needs unicode-data, opencc, python3-jieba and npm.
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's Python, whose modules (jieba) the table tools use.
py=/usr/bin/python3
report=$(mktemp)
trap 'rm -f "$report"' EXIT
$py tools/song/coverage.py --write --show 0 > "$report"; head -2 "$report"; tail -1 "$report"
bash tools/node_packages.sh
$py tools/tables/make_tables.py
$py tools/tables/check_tables.py
$py tools/song/make_notes.py
$py tools/reading/make_review.py
$py tools/reading/make_char_tables.py
$py tools/reading/make_famous.py
