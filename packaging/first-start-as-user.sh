#!/usr/bin/env bash
# Starts an installed kaven (argument: its bin folder) the way a new user
# meets it: in a fresh user account, under Xvfb with a window manager
# (openbox), with no program folder yet. Passes when the program makes the
# user's folder, shows the first-start box about missing chambers, and once
# that is answered shows its main window filling the screen. Then, in a new
# session, the demo laboratory as the guide starts it (kaven-demo): the demo
# folder is made in the user's data, the simulated instrument runs, and the
# main window comes up with today's series DATA/DEMO.RAD loaded. Needs root
# to make the account; as anyone else it prints why it skips and succeeds.
set -euo pipefail
bin=$1
fail() { echo "first start FAILED: $*" >&2; exit 1; }

if [ "$(id -u)" -ne 0 ]; then
  echo "== first start as a new user: skipped (making a user account needs root)"
  exit 0
fi
for tool in useradd userdel runuser xvfb-run openbox xdotool xprop; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup installs it)"
done

user="kaventry$$"
home=$(mktemp -d "${TMPDIR:-/tmp}/kaven-user.XXXXXX")
cleanup() {
  # What the session left running (a bus daemon, say) ends before the account.
  for i in $(seq 50); do
    pids=$(pgrep -u "$user" || true)
    [ -z "$pids" ] && break
    [ "$i" -eq 20 ] && ps -o pid=,cmd= -p $pids >&2 && kill $pids 2>/dev/null
    sleep 0.1
  done
  userdel "$user" || true
  rm -rf "$home"
}
trap cleanup EXIT
useradd --no-create-home --home-dir "$home" --shell /bin/bash "$user"
chown "$user:" "$home"
# The installed tree must be readable by the new user, as /usr is.
dir=$bin
while [ "$dir" != / ]; do
  chmod o+rx "$dir" 2>/dev/null || true
  dir=$(dirname "$dir")
done

out="$home/first-start.txt"
runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 \
  XDG_RUNTIME_DIR="$home/runtime" KAVEN="$bin/kaven" OUT="$out" \
  timeout 90 xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    set -u
    mkdir -m 700 -p "$XDG_RUNTIME_DIR"
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
    "$KAVEN" >"$HOME/kaven.out" 2>&1 &
    kaven=$!
    box=$(timeout 30 xdotool search --sync --onlyvisible --name "^Pozor" | head -1)
    echo "box=${box:+shown}" >>"$OUT"
    [ -n "$box" ] && xdotool windowactivate --sync "$box" key Return
    main=""
    for _ in $(seq 60); do
      main=$(xdotool search --onlyvisible --name "^KAVEN" 2>/dev/null | head -1)
      [ -n "$main" ] && break
      sleep 0.5
    done
    echo "main=${main:+shown}" >>"$OUT"
    if [ -n "$main" ]; then
      sleep 1
      xdotool getwindowgeometry --shell "$main" | grep "^WIDTH=" >>"$OUT"
      xprop -id "$main" _NET_WM_STATE >>"$OUT"
    fi
    kill "$kaven" "$wm" 2>/dev/null
    wait "$kaven" "$wm" 2>/dev/null
    true
  ' || fail "the session under Xvfb did not end by itself"

[ -f "$out" ] || fail "no report of the session"
grep -qx 'box=shown' "$out" || fail "the first-start box about chambers did not show: $(cat "$out")"
grep -qx 'main=shown' "$out" || fail "the main window did not show: $(cat "$out")"
# Maximised: under a window manager the frame fills the 1280-pixel screen.
width=$(sed -n 's/^WIDTH=//p' "$out")
[ "${width:-0}" -ge 1200 ] || fail "the main window does not fill the screen: $(cat "$out")"
folder="$home/.local/share/kaven"
for file in MDI_KAVEN.INI kaven.cfg stop.wav zvuky/hejty.wav UCI POZ PLT DATA; do
  [ -e "$folder/$file" ] || fail "the user's program folder lacks $file"
done
# The demo, from the installed package alone: kaven-demo and nothing else.
demo_out="$home/demo.txt"
runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 \
  XDG_RUNTIME_DIR="$home/runtime" DEMO="$bin/kaven-demo" OUT="$demo_out" \
  timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    set -u
    openbox >/dev/null 2>&1 &
    wm=$!
    "$DEMO" >"$HOME/kaven-demo.out" 2>&1 &
    demo=$!
    main=""
    for _ in $(seq 120); do
      main=$(xdotool search --onlyvisible --name "^KAVEN .*DEMO\.RAD\]$" 2>/dev/null | head -1)
      [ -n "$main" ] && break
      kill -0 "$demo" 2>/dev/null || break
      sleep 0.5
    done
    echo "demo=${main:+shown}" >>"$OUT"
    [ -n "$main" ] && xdotool getwindowname "$main" >>"$OUT"
    # The program, then the launcher, which ends the simulator with it.
    kill $(pgrep -P "$demo" -x kaven) 2>/dev/null
    wait "$demo" 2>/dev/null
    pgrep -P "$demo" >/dev/null && echo "left=running" >>"$OUT"
    kill "$wm" 2>/dev/null
    wait "$wm" 2>/dev/null
    true
  ' || fail "the demo session under Xvfb did not end by itself"
demo_folder="$home/.local/share/kaven-demo"
grep -qx 'demo=shown' "$demo_out" ||
  fail "the demo's main window with DEMO.RAD did not show: $(cat "$demo_out" "$home/kaven-demo.out")"
for file in DATA/DEMO.RAD komory.cfg porty.ini; do
  [ -e "$demo_folder/$file" ] || fail "the demo folder lacks $file"
done
grep -q "^1=$demo_folder/pristroj" "$demo_folder/porty.ini" || fail "porty.ini: $(cat "$demo_folder/porty.ini")"
[ ! -e "$demo_folder/pristroj" ] || fail "the simulator outlived the program"

echo "== first start as a new user: the user's folder made, the chambers box answered, the main window shown filling the screen ($(grep _NET_WM_STATE "$out")); the demo started from the package alone: $(sed -n 2p "$demo_out")"
