#!/usr/bin/env bash
# Fills build/语音/ with the clips and makes build/strokes.dat, as the default
# build does (the clips and strokes targets: the stroke data fetched once with
# npm ci from the lockfile into build/npm-cache/, then make_clips, which keeps
# the clips that are already current, and make_strokes); this builds those
# targets alone. Given a folder, makes every clip there instead.
set -euo pipefail
out=${1:+$(realpath -m "$1")}
cd "$(dirname "$0")/../.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMUB_CLIPS=ON > /dev/null
if [ -z "$out" ]; then
  cmake --build build --target clips strokes --parallel "$(nproc)"
  exit 0
fi

cmake --build build --target make_clips stroke_source --parallel "$(nproc)"
# Exit status 1 means some clips could not be written; the program still runs.
status=0
build/tools/clips/make_clips "$out" build/npm-cache/node_modules/hanzi-writer-data \
  resources/content || status=$?
if [ "$status" -eq 1 ]; then
  echo "Some clips could not be made; see the list above." >&2
elif [ "$status" -ne 0 ]; then
  exit "$status"
fi
