#!/usr/bin/env bash
# Installs what is missing, builds (with the clips) and makes the .deb:
# build/mub_<version>_<architecture>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
MUB_SKIP_CLIPS= bash tools/build.sh
bash packaging/make_deb.sh build
