#!/usr/bin/env bash
# scripts/db start stopped by TERM, INT or HUP at any moment of a first
# start, from its first milliseconds (checking and making its folder) to
# the load: sent to its pid (as timeout(1) does), to its process group
# (Ctrl-C), or to every scripts/db start by name (as pkill -f does), after
# delays swept over the whole start. Each start exits
# within seconds with 128 + the signal's number, leaves nothing of its own
# running, and leaves either no folder (the folder above it, which it made
# too, gone with it) or one marked as its own, which the next start takes
# up and remove deletes. A start that waits for the lock of its folder
# ends at once too. Run on a copy of the scripts whose load of database/
# takes 5 s more, so that no start completes before its signal.
set -euo pipefail
# shellcheck source=test_lib.sh
. "$(dirname "$0")/test_lib.sh"
repo=$1
sandbox=$(mktemp -d /tmp/ferrule-dbs.XXXXXX)
chmod 755 "$sandbox"
mkdir "$sandbox/runs"
copy_scripts "$repo" "$sandbox"
slow=$sandbox/copy/database/99_slow.sql
echo 'select pg_sleep(5);' >"$slow"
runs=$sandbox/runs
holder=''
cleanup() {
  [ -z "$holder" ] || kill "$holder" 2>/dev/null || true
  stop_servers_below "$sandbox"
  rm -rf "$sandbox"
}
trap cleanup EXIT

# launch ARGS...: scripts/db ARGS in a session and group of its own, with
# HUP, INT and TERM at their defaults (a test runner may start this script
# with some ignored, which no trap can undo); returns once its bash runs
# scripts/db, when they are set so. Sets starter.
launch() {
  local args=()
  setsid env --default-signal=HUP,INT,TERM "$db" "$@" >/dev/null 2>"$sandbox/err" </dev/null &
  starter=$!
  until { mapfile -d '' -t args <"/proc/$starter/cmdline"; } 2>/dev/null &&
          [[ ${args[0]:-} == bash || ${args[0]:-} == */bash ]] && [ "${args[1]:-}" = "$db" ]; do
    [ -e "/proc/$starter" ] || break
  done
}

# stop_starter KIND: sends KIND's signal (TERM, INT or HUP to the pid;
# CTRL-C is INT to the group; NAME is TERM to every process that runs
# scripts/db start), and waits at most 10 s for the start to exit. Sets
# status, and signal to the signal's name.
stop_starter() {
  local kind=$1 stopped=1 proc args=()
  case $kind in
    CTRL-C) signal=INT; kill -INT -- "-$starter" 2>/dev/null || true ;;
    NAME)
      signal=TERM
      for proc in /proc/[0-9]*; do
        { mapfile -d '' -t args <"$proc/cmdline"; } 2>/dev/null || continue
        if [ "${args[1]:-}" = "$db" ] && [ "${args[2]:-}" = start ]; then
          kill -TERM "${proc#/proc/}" 2>/dev/null || true
        fi
      done
      ;;
    *) signal=$kind; kill "-$signal" "$starter" 2>/dev/null || true ;;
  esac
  # Until it has ended; bash's words on a start that the signal ended
  # outright go nowhere.
  {
    within 10 ended "$starter" || { stopped=0; kill -KILL -- "-$starter" || true; }
    status=0
    wait "$starter" || status=$?
  } 2>/dev/null
  [ "$stopped" = 1 ] || fail "a start sent $kind was still running 10 s later: $(cat "$sandbox/err")"
}

# The processes that run for DIR: an argument names it (or a path in it),
# or they work from it or its data (the holder of the lock aside).
running_for() {
  local dir=$1 proc arg args=()
  for proc in /proc/[0-9]*; do
    [ "${proc#/proc/}" != "$BASHPID" ] && [ "${proc#/proc/}" != "$holder" ] || continue
    { mapfile -d '' -t args <"$proc/cmdline"; } 2>/dev/null || continue
    for arg in "${args[@]}" "$proc/cwd"; do
      if [[ $arg == *"$dir"* ]] || [ "$arg" -ef "$dir" ] || [ "$arg" -ef "$dir/data" ]; then
        echo "${proc#/proc/} ${args[*]}"
        break
      fi
    done
  done
}

# What a stopped start of DIR left: nothing, its folder above DIR included,
# or DIR marked as made by start, with the record of an unfinished first
# start beside any data. Prints what DIR holds ("gone" when nothing).
left_by_stopped() {
  local dir=$1 what=$2
  if [ ! -e "$dir" ]; then
    [ ! -e "${dir%/*}" ] || fail "a start stopped by $what removed its folder and kept the one above it, which it made too"
    echo gone
    return 0
  fi
  grep -q -x -F 'start made this folder' "$dir/made-by-scripts-db" 2>/dev/null ||
    fail "a start stopped by $what left its folder without the mark that it made it: $(ls -A "$dir")"
  [ ! -e "$dir/data" ] || [ -e "$dir/unfinished-start" ] || [ -e "$dir/cluster.env" ] ||
    fail "a start stopped by $what left data without the record of an unfinished start: $(ls -A "$dir")"
  ls -A "$dir" | tr '\n' ' '
}

# Delays in ms: every third millisecond of the start's first moments, where
# it checks and makes its folder (some 60 ms here), then steps through
# initdb, the server's start and the load.
delays="$(seq 0 3 90) $(seq 100 15 160) 200 500 1000 1700 2500"
declare -A sample=() kept=()
count=0 gone=0
for ms in $delays; do
  for kind in TERM INT HUP CTRL-C NAME; do
    count=$((count + 1))
    dir=$runs/$kind-$ms/db
    launch start --throwaway "$dir"
    pause "$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))"
    stop_starter "$kind"
    expected=$((128 + $(kill -l "$signal")))
    [ "$status" = "$expected" ] ||
      fail "a start sent $kind after $ms ms exited $status, not $expected: $(cat "$sandbox/err")"
    left=$(running_for "$dir")
    [ -z "$left" ] || fail "a start sent $kind after $ms ms left running: $left"
    holds=$(left_by_stopped "$dir" "$kind after $ms ms")
    if [ "$holds" = gone ]; then gone=$((gone + 1)); continue; fi
    kept[$dir]=1
    [ -n "${sample[$holds]:-}" ] || sample[$holds]=$dir
  done
done
[ "$gone" -gt 0 ] && [ ${#kept[@]} -gt 0 ] ||
  fail "of $count stopped starts, $gone left no folder and ${#kept[@]} one: the delays missed a part of the start"
# The next start takes up each kind of folder left, and remove deletes
# every one.
rm "$slow"
for holds in "${!sample[@]}"; do
  dir=${sample[$holds]}
  "$db" start --throwaway "$dir" >/dev/null 2>"$sandbox/err" </dev/null ||
    fail "the start after one that left $holds failed: $(cat "$sandbox/err")"
done
for dir in "${!kept[@]}"; do
  "$db" remove "$dir" >/dev/null 2>"$sandbox/err" || fail "remove $dir failed: $(cat "$sandbox/err")"
  [ ! -e "$dir" ] || fail "remove kept the folder of a stopped start: $(ls -A "$dir")"
done
echo "scripts/db: $count starts stopped at moments from 0 to 2.5 s: each exited with its signal, $gone leaving nothing, ${#kept[@]} a folder of their own (${#sample[@]} kinds, each started again)"

# A start that waits for the lock of its folder, which another command
# holds, ends at once on each signal, with what it made (the mark) gone
# and the rest (the folder, the lock file) kept. With the bounds lowered,
# a start that ignored the signal would wait 30 s.
locked=$sandbox/locked
mkdir "$locked"
# The holder: one process, which takes the lock and then sleeps.
{ flock 9 && exec sleep 300; } 9>>"$locked/cluster.lock" >/dev/null 2>&1 &
holder=$!
within 20 runs_program "$holder" sleep || fail "the test's holder never took the lock of $locked"
for kind in TERM INT HUP CTRL-C NAME; do
  FERRULE_DB_WAIT_LIMIT=30 launch start --throwaway "$locked"
  within 30 lock_waiter "$locked/cluster.lock" >/dev/null || fail "the start never waited for the lock: $(cat "$sandbox/err")"
  started=$SECONDS
  stop_starter "$kind"
  [ $((SECONDS - started)) -le 3 ] || fail "a start waiting for the lock took $((SECONDS - started)) s to stop on $kind"
  [ "$status" = $((128 + $(kill -l "$signal"))) ] || fail "a start waiting for the lock exited $status on $kind"
  [ "$(ls -A "$locked")" = cluster.lock ] || fail "a start stopped waiting for the lock left $(ls -A "$locked")"
  [ -z "$(running_for "$locked")" ] || fail "a start stopped waiting for the lock left running: $(running_for "$locked")"
done
echo "scripts/db: a start waiting for the lock ends at once on TERM, INT, HUP, Ctrl-C and TERM by name"
