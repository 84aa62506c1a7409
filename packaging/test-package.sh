#!/usr/bin/env bash
# Builds the Debian package from the release preset (or from the optimised
# build folder given as its argument, which scripts/test passes so that one
# build serves both) and tries it in a fresh
# dpkg root: installs it there (its dependencies checked against the packages
# of this machine), runs the installed kaven-cli, starts the installed kaven
# in a fresh user account under Xvfb with a window manager
# (first-start-as-user.sh), removes it again and checks that nothing of it is
# left. Prints the time it took.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)
fail() { echo "package test FAILED: $*" >&2; exit 1; }

build=${1:-}
targets=(kaven kaven-cli kaven-sim kaven-demo-folder kaven-assets)
if [ -z "$build" ]; then
  build=build/release
  cmake --preset release >/dev/null
  cmake --build --preset release --target "${targets[@]}" -j "$(nproc)"
else
  type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null)
  case "$type" in
    Release|RelWithDebInfo|MinSizeRel) ;;
    *) fail "$build is no optimised build (CMAKE_BUILD_TYPE ${type:-missing})" ;;
  esac
  cmake --build "$build" --target "${targets[@]}" -j "$(nproc)"
fi
rm -f "$build"/kaven_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/kaven_*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single package"
deb=${debs[0]}

root=$(mktemp -d "${TMPDIR:-/tmp}/kaven-dpkg-root.XXXXXX")
home=$(mktemp -d "${TMPDIR:-/tmp}/kaven-package-home.XXXXXX")
trap 'rm -rf "$root" "$home"' EXIT
db="$root/var/lib/dpkg"
mkdir -p "$db/info" "$db/updates" "$db/triggers"
: >"$db/available"
# The fresh root knows this machine's packages, so that the package's
# dependencies are really checked; their files stay where they are.
cp /var/lib/dpkg/status "$db/status"
dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package}\n' | awk '$1 ~ /^.i/ {print $2}' |
  while read -r package; do : >"$db/info/$package.list"; done

# A root of one's own needs no administrator; CI runs as root anyway.
dpkg=(dpkg --root="$root" --log=/dev/null)
if [ "$(id -u)" -ne 0 ]; then
  dpkg+=(--force-not-root)
fi
"${dpkg[@]}" -i "$deb" >/dev/null || fail "dpkg -i"
for file in usr/bin/kaven usr/bin/kaven-cli usr/bin/kaven-sim usr/bin/kaven-demo \
  usr/bin/kaven-demo-folder usr/share/kaven/stop.wav usr/share/kaven/zvuky/hejty.wav \
  usr/share/applications/kaven.desktop usr/share/applications/kaven-demo.desktop \
  usr/share/doc/kaven/README.md usr/share/doc/kaven/prirucka.md; do
  [ -f "$root/$file" ] || fail "$file not installed"
done
out=$("$root/usr/bin/kaven-cli" --home "$home" settings) || fail "kaven-cli settings"
grep -qx 'PortNumber=0' <<<"$out" || fail "kaven-cli settings printed: $out"

# The program itself, as a new user of this machine first starts it, and
# then the demo laboratory from the package alone.
packaging/first-start-as-user.sh "$root/usr/bin" || fail "first start as a new user"

"${dpkg[@]}" -r kaven >/dev/null || fail "dpkg -r"
left=$(cd "$root" && find . -mindepth 1 -path ./var -prune -o -print)
[ -z "$left" ] || fail "left behind after removal: $left"

echo "== package: $(basename "$deb") installed, ran kaven-cli settings, the first start and the demo, and removed cleanly ($(($(date +%s) - started)) s)"
