#!/usr/bin/env bash
# Configures and builds into build/, with the clips unless MUB_SKIP_CLIPS=1.
set -euo pipefail
cd "$(dirname "$0")/.."
clips=ON
[ -z "${MUB_SKIP_CLIPS:-}" ] || clips=OFF
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMUB_CLIPS=$clips > /dev/null
cmake --build build --parallel "$(nproc)"
