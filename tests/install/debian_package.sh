#!/usr/bin/env bash
# Packs the build with CPack into a temporary folder and checks the Debian package: its version
# (the program's, written so that the release it leads to sorts above it), the runtime
# dependencies it declares and the files a desktop expects; the packaged program and AppStream
# data name the same version.
#
# Usage: debian_package.sh <build folder> <configuration> <version> <package version> <release>
#   version: as the program shows it (2.0.b); package version: as Debian and AppStream sort it
#   (2.0~b); release: the release it leads to (2.0)
set -euo pipefail
build="$1" config="$2" version="$3" package_version="$4" release="$5"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -C "$config" -B "$work" > "$work/cpack.txt" \
  || { cat "$work/cpack.txt" >&2; fail "cpack"; }
package=("$work"/ondara_"$package_version"_*.deb)
[ -f "${package[0]}" ] || fail "no ondara_${package_version}_<arch>.deb"

field_version="$(dpkg-deb --field "${package[0]}" Version)"
[ "$field_version" = "$package_version" ] \
  || fail "the package's version is $field_version, not $package_version"
if [ "$package_version" != "$release" ]; then
  dpkg --compare-versions "$package_version" lt "$release" \
    || fail "$package_version does not sort below the release $release"
fi
dpkg --compare-versions "$package_version" gt 1.0.0 \
  || fail "$package_version does not sort above the earlier 1.0.0"
unpacked="$work/unpacked"
dpkg-deb -x "${package[0]}" "$unpacked"
[ "$("$unpacked/usr/bin/ondara" --version)" = "ondara $version" ] \
  || fail "the packaged ondara --version does not say $version"
grep -qF "<release version=\"$package_version\"" "$unpacked/usr/share/metainfo/ondara.metainfo.xml" \
  || fail "the packaged AppStream data do not name the release $package_version"

depends="$(dpkg-deb --field "${package[0]}" Depends)"
echo "Depends: $depends"
# The package names alone, one a line, without their version conditions.
names="$(tr ',' '\n' <<< "$depends" | sed -E 's/\(.*\)//; s/^ +//; s/ +$//')"
for needed in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libstdc++6 \
              fontconfig fonts-liberation2; do
  grep -qxF "$needed" <<< "$names" || fail "the package does not depend on $needed"
done

contents="$(dpkg-deb --contents "${package[0]}" | awk '{print $6}')"
for file in ./usr/bin/ondara ./usr/share/applications/ondara.desktop \
            ./usr/share/metainfo/ondara.metainfo.xml \
            ./usr/share/icons/hicolor/scalable/apps/ondara.svg \
            ./usr/share/icons/hicolor/48x48/apps/ondara.png \
            ./usr/share/icons/hicolor/128x128/apps/ondara.png \
            ./usr/share/ondara/ONX-ReadMe.rtf ./usr/share/ondara/Gold.Txt ./usr/share/ondara/Gold3.dat; do
  grep -qxF "$file" <<< "$contents" || fail "the package lacks $file"
done
echo "package: $(basename "${package[0]}")"
