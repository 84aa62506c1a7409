#!/usr/bin/env bash
# Runs a command under an X server of its own:
#
#   with-xvfb.sh "SERVER ARGUMENTS" COMMAND [ARGUMENT...]
#
# The server chooses a free display itself (-displayfd) and says which once it
# listens, so any number of these run side by side: xvfb-run -a looks for a
# free number by lock files only, and two of them started at once, or a server
# whose lock file is gone, make it start its server on a display in use.
# Exits with the command's status, or 1 when the server did not come up.
set -u
if [ $# -lt 2 ]; then
  echo "usage: with-xvfb.sh \"SERVER ARGUMENTS\" COMMAND [ARGUMENT...]" >&2
  exit 2
fi
read -r -a server_arguments <<<"$1"
shift

ready=$(mktemp "${TMPDIR:-/tmp}/with-xvfb.XXXXXX")
Xvfb -displayfd 3 -nolisten tcp "${server_arguments[@]}" 3>"$ready" 2>"$ready.log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$ready" "$ready.log"' EXIT

# The display number and its newline, written once the server listens.
for _ in $(seq 200); do
  if grep -q . "$ready" 2>/dev/null && [ "$(tail -c 1 "$ready" | od -An -c | tr -d ' ')" = '\n' ]; then
    break
  fi
  if ! kill -0 "$server" 2>/dev/null; then
    break
  fi
  sleep 0.05
done
display=$(tr -dc '0-9' <"$ready")
if [ -z "$display" ] || ! kill -0 "$server" 2>/dev/null; then
  echo "with-xvfb.sh: Xvfb did not come up:" >&2
  cat "$ready.log" >&2
  exit 1
fi

DISPLAY=":$display" "$@"
status=$?
exit "$status"
