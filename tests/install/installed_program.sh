#!/usr/bin/env bash
# Installs the program into a temporary prefix, checks the installed layout and validates the
# desktop entry and the AppStream metadata, makes the prefix read-only and starts the installed
# program (offscreen) with a temporary home. A preloaded test module drives it through its
# menus: Save Settings, a parameter file saved with Save As, Help > Index. The settings, the
# parameter file and the first-start samples must then be found under the temporary home, in
# folders of the user's alone, and nothing under the prefix.
#
# Run as root, the program is first started as the unprivileged user "nobody": root may write
# into a read-only folder, so only an ordinary user meets an installed copy's read-only folder.
# Then the prefix is made writable again and the program is started by the test's own user
# (root, where the tests run as root): an installed copy still keeps to the user's folders.
#
# Usage: installed_program.sh <build folder> <configuration> <driver module> <version>
#                             <package version> <release>
#   version: as the program shows it (2.0.b); package version: as AppStream and Debian sort it
#   (2.0~b); release: the release it leads to (2.0)
set -euo pipefail
build="$1" config="$2" driver="$3" version="$4" package_version="$5" release="$6"

work="$(mktemp -d)"
cleanup() { chmod -R u+w "$work" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
chmod 755 "$work"
prefix="$work/prefix"

fail() { echo "FAIL: $*" >&2; exit 1; }
expect_file() { [ -f "$1" ] || fail "missing $1"; }

cmake --install "$build" --prefix "$prefix" --config "$config" > "$work/install.txt"

# The layout a desktop expects.
expect_file "$prefix/bin/ondara"
for name in ONX-ReadMe.rtf ONX-QuickStart.rtf ONX-Index.rtf CommoditySymbols.rtf \
            ConvertCustom.rtf Gold.Txt Gold3.dat; do
  expect_file "$prefix/share/ondara/$name"
done
expect_file "$prefix/share/applications/ondara.desktop"
expect_file "$prefix/share/metainfo/ondara.metainfo.xml"
expect_file "$prefix/share/icons/hicolor/scalable/apps/ondara.svg"
expect_file "$prefix/share/icons/hicolor/48x48/apps/ondara.png"
expect_file "$prefix/share/icons/hicolor/128x128/apps/ondara.png"
desktop-file-validate "$prefix/share/applications/ondara.desktop" \
  || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/ondara.metainfo.xml" \
  || fail "appstreamcli validate"
[ "$("$prefix/bin/ondara" --version)" = "ondara $version" ] || fail "ondara --version"
metainfo="$prefix/share/metainfo/ondara.metainfo.xml"
grep -qF "<release version=\"$package_version\"" "$metainfo" \
  || fail "the AppStream data do not name the release $package_version"
if [ "$package_version" != "$release" ]; then
  [ "$(appstreamcli vercmp "$package_version" "$release")" = "$package_version << $release" ] \
    || fail "AppStream does not sort $package_version below the release $release"
fi

chmod -R a-w "$prefix"
run_as=()
owner=""
if [ "$(id -u)" -eq 0 ]; then
  run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  owner="65534:65534"
fi
if "${run_as[@]}" touch "$prefix/bin/probe" 2>/dev/null; then
  fail "the read-only prefix can still be written"
fi

cp "$driver" "$work/drive_installed.so"
chmod 644 "$work/drive_installed.so"
logs="$work/logs"
mkdir "$logs"
[ -z "$owner" ] || chown "$owner" "$logs"

# start <log> <environment...>: runs the installed program with the driver and a clean
# environment, and prints its output when the driver reports a failure.
start() {
  local log="$1"
  shift
  env -i PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen LD_PRELOAD="$work/drive_installed.so" \
      ONDARA_DRIVE_LOG="$log" ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 "$@" \
      "${run_as[@]}" timeout 120 "$prefix/bin/ondara" > "$log.out" 2>&1 \
    || { cat "$log.out" "$log" >&2 2>/dev/null; fail "the installed program did not end well"; }
  if grep -q FAIL "$log" || ! grep -qx done "$log"; then
    cat "$log.out" "$log" >&2
    fail "driving the installed program"
  fi
  grep -Eq '^help characters: [1-9]' "$log" || fail "Help > Index showed no document"
  grep -qxF "about: Version $version" "$log" || fail "About does not show Version $version"
}

# check <config folder> <data folder> <log>
check() {
  local config="$1" data="$2" log="$3"
  expect_file "$config/ondara/ondara.INI"
  grep -q '^\[Globals\]' "$config/ondara/ondara.INI" || fail "no Globals section"
  grep -qF "DataPath=$data/ondara/" "$config/ondara/ondara.INI" \
    || fail "DataPath is not the user's data folder"
  expect_file "$data/ondara/Mine.dat"
  [ "$(head -n 1 "$data/ondara/Mine.dat")" = $'100, 20, 0, 0\r' ] || fail "Mine.dat holds the panel"
  grep -qxF "parameters: Cycle parameters file $data/ondara/Mine.dat successfully saved" "$log" \
    || fail "Save As did not report the file in the user's data folder"
  for folder in "$config/ondara" "$data/ondara"; do
    [ "$(stat -c %a "$folder")" = 700 ] || fail "$folder is not the user's alone"
  done
  for sample in "$prefix"/share/ondara/*.Txt "$prefix"/share/ondara/*.dat; do
    cmp -s "$sample" "$data/ondara/$(basename "$sample")" || fail "sample $sample not copied"
  done
}

# 1. The defaults: ~/.config/ondara and ~/.local/share/ondara.
home="$work/home"
mkdir "$home"
[ -z "$owner" ] || chown "$owner" "$home"
start "$logs/home.log" HOME="$home"
check "$home/.config" "$home/.local/share" "$logs/home.log"

# 2. XDG_CONFIG_HOME and XDG_DATA_HOME are honoured.
xdg="$work/xdg"
mkdir -p "$xdg/home"
[ -z "$owner" ] || chown -R "$owner" "$xdg"
start "$logs/xdg.log" HOME="$xdg/home" XDG_CONFIG_HOME="$xdg/config" XDG_DATA_HOME="$xdg/data"
check "$xdg/config" "$xdg/data" "$logs/xdg.log"
[ -z "$(find "$xdg/home" -path '*ondara*')" ] \
  || fail "the program's files went under HOME although XDG folders were given"

# 3. A user who may write into the program's folder (root may write anywhere): the user's
#    folders all the same, and the help from the share folder.
chmod -R u+w "$prefix"
run_as=()
own="$work/own"
mkdir "$own"
start "$logs/own.log" HOME="$own"
check "$own/.config" "$own/.local/share" "$logs/own.log"

# Nothing was written into the installation.
[ ! -e "$prefix/bin/ondara.INI" ] || fail "settings written beside the installed program"
[ -z "$(find "$prefix" -name Mine.dat)" ] || fail "a parameter file written into the prefix"
[ "$(ls -A "$prefix/bin")" = ondara ] || fail "something was written beside the installed program"
echo "installed program: settings, parameters and samples under the user's folders"
