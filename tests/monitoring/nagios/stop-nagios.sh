#!/usr/bin/env bash
# Ends the Nagios and lighttpd that start-nagios.sh started in the folder given as $1.
set -uo pipefail
dir=${1:?usage: stop-nagios.sh <folder>}
for pidfile in "$dir/lighttpd.pid" "$dir/var/nagios.pid"; do
  [ -s "$pidfile" ] || continue
  pid=$(cat "$pidfile")
  kill "$pid" 2>/dev/null || continue
  for i in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
done
rm -f "$dir/peer.env"
exit 0
