#!/usr/bin/env bash
# Fills build/语音/ (or the folder given) with the clips and makes
# build/strokes.dat: fetches the stroke data with npm into build/npm-cache/
# (outside the tracked files), builds make_clips and make_strokes and runs
# them. Clips already there and current are kept, so a rerun is quick.
set -euo pipefail
out=${1:+$(realpath -m "$1")}
cd "$(dirname "$0")/../.."
out=${out:-build/语音}

data=build/npm-cache/node_modules/hanzi-writer-data
bash tools/clips/fetch_data.sh
# The writing check's stroke data comes from the same package.
bash tools/strokes/make_strokes.sh

if [ ! -f build/build.ninja ] && [ ! -f build/Makefile ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
fi
cmake --build build --target make_clips --parallel "$(nproc)"

# Exit status 1 means some clips could not be written; the program still runs.
status=0
build/tools/clips/make_clips "$out" "$data" resources/content || status=$?
if [ "$status" -eq 1 ]; then
  echo "Some clips could not be made; see the list above." >&2
elif [ "$status" -ne 0 ]; then
  exit "$status"
fi
