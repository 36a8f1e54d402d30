#!/usr/bin/env bash
# Makes the .deb from the build, unpacks it into a temporary folder and checks
# what it carries: the program, its data, the desktop entry and metadata (both
# validators pass), the icons and the manual page; then runs the unpacked
# program headless.
#   check_package.sh <build folder>
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; "$@" > "$tmp/out" 2>&1 || { fail "$what"; cat "$tmp/out"; }; }

deb=$(bash "$here/packaging/make_deb.sh" "$build" "$tmp")
echo "package: $(basename "$deb"), $(du -h "$deb" | cut -f1)"
root=$tmp/root
dpkg-deb -x "$deb" "$root"

# Control fields.
[ "$(dpkg-deb -f "$deb" Section)" = education ] || fail "Section is not education"
depends=$(dpkg-deb -f "$deb" Depends)
for pkg in libqt6widgets6 libqt6multimedia6 libqt6sql6-sqlite gstreamer1.0-plugins-base gstreamer1.0-plugins-good \
           fonts-arphic-ukai fonts-arphic-uming; do
  [[ ", $depends," == *", $pkg"[\ ,]* ]] || fail "Depends lacks $pkg: $depends"
done

# The program and its data.
[ -x "$root/usr/bin/mub" ] || fail "no usr/bin/mub"
[ -f "$root/usr/lib/mub/libmub-media.so" ] || fail "no media module in usr/lib/mub"
data=$root/usr/share/mub
for f in LICENSE ARPHICPL.txt CREDITS.txt strokes.dat strokes-CREDITS.txt 语音/一.avi 语音/人.avi; do
  [ -s "$data/$f" ] || fail "no usr/share/mub/$f"
done
clips=$(find "$data/语音" -name '*.avi' | wc -l)
[ "$clips" -gt 3000 ] || fail "only $clips clips"
[ -z "$(find "$data" -name '.*')" ] || fail "hidden files in usr/share/mub"
[ -s "$root/usr/share/doc/mub/copyright" ] || fail "no copyright in usr/share/doc/mub"
grep -q 'ARPHIC PUBLIC LICENSE' "$root/usr/share/doc/mub/copyright" || fail "copyright lacks the Arphic licence"

# Desktop entry, metadata, icons, manual page.
id=org.example.mub
desktop=$root/usr/share/applications/$id.desktop
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
check "desktop-file-validate" desktop-file-validate "$desktop"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry names another icon"
check "appstreamcli validate" appstreamcli validate --no-net "$metainfo"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metadata launches another desktop entry"
for size in 16 22 24 32 48 64 128 256 512; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  file "$png" | grep -q "PNG image data, $size x $size" || fail "icon $size: $(file -b "$png")"
done
grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/$id.svg" || fail "no scalable icon"
man=$root/usr/share/man/man1/mub.1.gz
zcat "$man" | grep -q '^\.TH MUB 1' || fail "no manual page"

# The unpacked program runs headless, from another folder.
cd "$tmp"
version=$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/mub" --version) || fail "mub --version failed"
[ "$version" = "mub $(dpkg-deb -f "$deb" Version)" ] || fail "mub --version says '$version'"

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "package checks passed"
