#!/usr/bin/env bash
# Makes build/strokes.dat, the stroke data the writing check reads: every
# character of the pinyin table and the song, from hanzi-writer-data.
set -euo pipefail
cd "$(dirname "$0")/../.."

bash tools/clips/fetch_data.sh
if [ ! -f build/build.ninja ] && [ ! -f build/Makefile ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
fi
cmake --build build --target make_strokes --parallel "$(nproc)"
build/tools/strokes/make_strokes build/npm-cache/node_modules/hanzi-writer-data resources/content build/strokes.dat
# The data's licence goes with it.
cp build/npm-cache/node_modules/hanzi-writer-data/ARPHICPL.TXT build/ARPHICPL.TXT
cp tools/strokes/CREDITS.txt build/strokes-CREDITS.txt
