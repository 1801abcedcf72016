#!/usr/bin/env bash
# scripts/db start sent TERM, INT or HUP early in a first start, then KILL
# 5 to 50 ms later, as a supervisor escalates: whatever the start leaves is
# never stopped (state T) and ends by itself, and then remove, and a start
# again, of each folder go on without waiting for a lock that a process
# left behind holds.
set -euo pipefail
# shellcheck source=test_lib.sh
. "$(dirname "$0")/test_lib.sh"
repo=$1
sandbox=$(mktemp -d /tmp/ferrule-dbk.XXXXXX)
chmod 755 "$sandbox"
mkdir "$sandbox/runs"
copy_scripts "$repo" "$sandbox"
sessions=()
cleanup() {
  # Processes that a failing run left stopped would stay so for ever.
  local pid
  for pid in $(in_sessions "${sessions[@]}"); do kill -KILL "$pid" 2>/dev/null || true; done
  stop_servers_below "$sandbox"
  rm -rf "$sandbox"
}
trap cleanup EXIT

# in_sessions [-T] SESSION...: the processes of these sessions (with -T,
# only those that are stopped).
in_sessions() {
  local stopped=0 stat rest pid state session
  local -A wanted=()
  if [ "${1:-}" = -T ]; then stopped=1; shift; fi
  for session; do wanted[$session]=1; done
  for stat in /proc/[0-9]*/stat; do
    { read -r rest <"$stat"; } 2>/dev/null || continue
    pid=${rest%% *}
    rest=${rest##*) }
    read -r state _ _ session _ <<<"$rest"
    [ -n "${wanted[$session]:-}" ] || continue
    [ "$stopped" = 0 ] || [ "$state" = T ] || continue
    echo "$pid"
  done
}

# child_of PID: sets child to a child of PID (its worker, for a start).
child_of() {
  local stat rest pid ppid
  for stat in /proc/[0-9]*/stat; do
    { read -r rest <"$stat"; } 2>/dev/null || continue
    pid=${rest%% *}
    rest=${rest##*) }
    read -r _ ppid _ <<<"$rest"
    if [ "$ppid" = "$1" ]; then child=$pid; return 0; fi
  done
  return 1
}

ms() { printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)); }

count=0
for gap in 5 10 15 20 25 30 35 40 45 50; do
  for signal in TERM INT HUP; do
    count=$((count + 1))
    dir=$sandbox/runs/$signal-$gap/db
    setsid env --default-signal=HUP,INT,TERM "$db" start --throwaway "$dir" \
      >/dev/null 2>/dev/null </dev/null &
    starter=$!
    within 10 child_of "$starter" || fail "the start sent $signal then KILL after $gap ms had no worker"
    worker=$child
    sessions+=("$starter" "$worker")
    pause "$(ms $((30 + (count * 7) % 70)))"
    kill "-$signal" "$starter" 2>/dev/null || true
    pause "$(ms "$gap")"
    kill -KILL "$starter" 2>/dev/null || true
    wait "$starter" 2>/dev/null || true
    # Let what the KILL left behind reach its new parent and run on.
    pause 0.3
    stopped=$(in_sessions -T "$starter" "$worker")
    [ -z "$stopped" ] || fail "a start sent $signal, then KILL $gap ms later, left stopped: $(
      for pid in $stopped; do tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null; echo "(pid $pid)"; done)"
  done
done

# What they left ends by itself (initdb within its bound), and then remove
# takes no more than the lower lock bound given here, and a start again of
# one of those folders completes.
sessions_ended() { left=$(in_sessions "${sessions[@]}") && [ -z "$left" ]; }
within 30 sessions_ended || fail "what the killed starts left still runs 30 s later: $left"
for dir in "$sandbox"/runs/*/db; do
  FERRULE_DB_WAIT_LIMIT=5 "$db" remove "$dir" >/dev/null 2>"$sandbox/err" ||
    fail "remove after a start sent a signal, then KILL, failed: $(cat "$sandbox/err")"
done
dir=$sandbox/runs/TERM-5/db
FERRULE_DB_WAIT_LIMIT=20 "$db" start --throwaway "$dir" >/dev/null 2>"$sandbox/err" </dev/null ||
  fail "a start after one sent TERM, then KILL, failed: $(cat "$sandbox/err")"
"$db" remove "$dir" >/dev/null 2>&1
echo "scripts/db: $count starts sent TERM, INT or HUP, then KILL 5 to 50 ms later, left nothing stopped, and remove went on"
