#!/usr/bin/env bash
# `cmake --install` of a build into a fresh prefix, then the installed
# kaven-cli started without --home, as a user of the installation starts it:
# it must take the user's own program folder, give it the installation's
# sounds, and leave the installed folders as they were.
set -euo pipefail
build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/kaven-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/usr" >/dev/null
for file in bin/kaven bin/kaven-cli bin/kaven-sim bin/kaven-demo bin/kaven-demo-folder \
  share/kaven/stop.wav share/kaven/zvuky/hejty.wav \
  share/applications/kaven.desktop share/applications/kaven-demo.desktop \
  share/icons/hicolor/48x48/apps/kaven.png share/icons/hicolor/256x256/apps/kaven.png \
  share/doc/kaven/README.md share/doc/kaven/prirucka.md; do
  [ -f "$work/usr/$file" ] || fail "$file is not installed"
done
[ -x "$work/usr/bin/kaven-demo" ] || fail "kaven-demo is not executable"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$work/usr/share/applications/kaven.desktop"
  desktop-file-validate "$work/usr/share/applications/kaven-demo.desktop"
fi

before=$(cd "$work/usr" && find . | sort)
out=$(env -u KAVEN_HOME HOME="$work/home" XDG_DATA_HOME="$work/data" "$work/usr/bin/kaven-cli" settings)
grep -qx 'PortNumber=0' <<<"$out" || fail "kaven-cli settings printed: $out"
grep -qx 'Hv\[1\]=.*' <<<"$out" || fail "kaven-cli settings printed no HV: $out"
folder="$work/data/kaven"
[ -d "$folder" ] || fail "no per-user program folder $folder"
cmp "$folder/stop.wav" "$work/usr/share/kaven/stop.wav" || fail "stop.wav not given to the user's folder"
cmp "$folder/zvuky/hejty.wav" "$work/usr/share/kaven/zvuky/hejty.wav" || fail "hejty.wav not given"
# The installed demo builder makes a demo folder on its own.
"$work/usr/bin/kaven-demo-folder" "$work/demo" >/dev/null || fail "kaven-demo-folder"
[ -f "$work/demo/DATA/DEMO.RAD" ] || fail "the demo folder has no DATA/DEMO.RAD"
after=$(cd "$work/usr" && find . | sort)
[ "$before" = "$after" ] || fail "the installation changed: $(diff <(echo "$before") <(echo "$after"))"
echo "installed layout and per-user program folder: ok"
