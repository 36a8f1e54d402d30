#!/usr/bin/env bash
# Installs the npm packages the content tools and their tests use, exactly as
# each folder's package-lock.json pins them. A folder whose lockfile has not
# changed since its last install is skipped, so a rerun is quick.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v npm > /dev/null; then
  echo "npm is missing: run tools/setup.sh" >&2
  exit 1
fi

for dir in tools/tables tools/reading; do
  [ -f "$dir/package-lock.json" ] || continue
  stamp=$dir/node_modules/.mub-installed-lock
  if [ -f "$stamp" ] && cmp -s "$stamp" "$dir/package-lock.json"; then
    continue
  fi
  echo "Installing the npm packages of $dir"
  (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$dir/package-lock.json" "$stamp"
done
