#!/usr/bin/env bash
# Makes the .deb from a built tree: installs it under /usr into a staging
# folder (stripped), works out the libraries' packages with dpkg-shlibdeps and
# packs it with dpkg-deb.
#   make_deb.sh <build folder> [<output folder>]    (default: the build folder)
# Prints the path of the package.
set -euo pipefail
build=$(realpath "$1")
out=$(realpath "${2:-$1}")
stage=$(mktemp -d "$out/deb-stage.XXXXXX")
trap 'rm -rf "$stage"' EXIT
root=$stage/root

DESTDIR=$root cmake --install "$build" --prefix /usr --strip > /dev/null
mkdir -p "$root/DEBIAN"

# dpkg-shlibdeps reads a debian/control for the package names.
mkdir -p "$stage/debian"
printf 'Source: mub\n\nPackage: mub\nArchitecture: any\n' > "$stage/debian/control"
mapfile -t elves < <(find "$root/usr" -type f \( -perm -u+x -o -name '*.so*' \) -exec sh -c \
  'head -c 4 "$1" | grep -q "ELF" && echo "$1"' _ {} \;)
shlibs=$(cd "$stage" && dpkg-shlibdeps -O "${elves[@]}" 2> /dev/null | sed -n 's/^shlibs:Depends=//p')

arch=$(dpkg --print-architecture)
size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
sed -e "s|\${Architecture}|$arch|" -e "s|\${Installed-Size}|$size|" \
    -e "s|\${shlibs:Depends}|$shlibs|" "$build/packaging/control" > "$root/DEBIAN/control"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

version=$(sed -n 's/^Version: //p' "$root/DEBIAN/control")
deb=$out/mub_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zzstd --build "$root" "$deb" > /dev/null
echo "$deb"
