#!/usr/bin/env bash
# Makes build/strokes.dat, the stroke data the writing check reads (every
# character of the pinyin table and the song, from hanzi-writer-data, fetched
# with npm ci from tools/clips/package-lock.json), with its licence and credits
# beside it. The default build makes it too; this builds that target alone.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMUB_CLIPS=ON > /dev/null
cmake --build build --target strokes --parallel "$(nproc)"
