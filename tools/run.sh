#!/usr/bin/env bash
# Installs what is missing, builds (with the clips; set MUB_SKIP_CLIPS=1 to
# build without them), and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: this program needs a desktop session."
  echo "To run it without one, start it under a virtual display:"
  echo "  xvfb-run -a -s '-screen 0 1280x800x24' build/mub"
  exit 1
fi
exec build/mub
