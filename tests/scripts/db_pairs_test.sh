#!/usr/bin/env bash
# Two first starts of one new folder at once, with CPU-bound loops running
# so that the two stay close. In most pairs the one that waits for the lock
# is stopped (TERM, INT or HUP) while the other works: it exits with the
# signal's status at once and removes nothing that the other uses, so the
# folder keeps its lock file and its mark all along, and the other
# completes. In every pair the folder ends as one complete cluster whose
# mark says that start made the folder, which remove then deletes. Run on
# a copy of the scripts whose load of database/ takes 2 s more, so that the
# waiting start is stopped during the other's work.
set -euo pipefail
# shellcheck source=test_lib.sh
. "$(dirname "$0")/test_lib.sh"
repo=$1
sandbox=$(mktemp -d /tmp/ferrule-dbp.XXXXXX)
chmod 755 "$sandbox"
mkdir "$sandbox/runs" "$sandbox/out"
copy_scripts "$repo" "$sandbox"
echo 'select pg_sleep(2);' >"$sandbox/copy/database/99_slow.sql"
loops=()
cleanup() {
  [ ${#loops[@]} = 0 ] || kill "${loops[@]}" 2>/dev/null || true
  stop_servers_below "$sandbox"
  rm -rf "$sandbox"
}
trap cleanup EXIT

# start DIR OUT GATE: scripts/db start in a session and group of its own,
# with HUP, INT and TERM at their defaults, once the lock of the file GATE
# is free (both starts of a pair go at that same moment); its exit status
# goes to OUT.status.
start() {
  (
    status=0
    flock -s "$3" true
    setsid env --default-signal=HUP,INT,TERM "$db" start --throwaway "$1" \
      >/dev/null 2>"$2.err" </dev/null || status=$?
    echo "$status" >"$2.status"
  ) &
}

# The pid of the scripts/db start whose worker waits for the lock of DIR:
# the parent of the worker whose session the flock that waits belongs to.
waiting_start() {
  local flock rest session
  flock=$(lock_waiter "$1/cluster.lock") || return 1
  { read -r rest <"/proc/$flock/stat"; } 2>/dev/null || return 1
  rest=${rest##*) }
  read -r _ _ _ session _ <<<"$rest"
  { read -r rest <"/proc/$session/stat"; } 2>/dev/null || return 1
  rest=${rest##*) }
  read -r _ rest _ <<<"$rest"
  echo "$rest"
}

# status_of OUT: the exit status a start wrote, waiting at most 60 s.
status_of() {
  if within 60 test -s "$1.status"; then cat "$1.status"; else echo none; fi
}

# one_waits DIR: one start works in DIR, and the other waits for the lock;
# sets waiter to the one that waits.
one_waits() { [ -e "$1/unfinished-start" ] && waiter=$(waiting_start "$1"); }

# pair N SIGNAL: two starts of one new folder at once; with a SIGNAL, the
# one that waits for the lock gets it once the other is at work. Prints
# what went wrong, if anything.
pair() {
  local n=$1 signal=$2 dir=$sandbox/runs/$1/above/db out=$sandbox/out/$1 waiter=''
  local expected=0 a b
  # The gate's lock, held for 0.2 s by a process of its own, which says
  # when it holds it: the starts come once it does (or go at once, should
  # those 0.2 s be over by then).
  # shellcheck disable=SC2016  # the inner shell's $1
  flock "$out.gate" sh -c ': >"$1" && exec sleep 0.2' _ "$out.held" &
  within 30 test -e "$out.held" || { echo "pair $n: the gate's lock was never taken"; return 0; }
  start "$dir" "$out.a" "$out.gate"
  start "$dir" "$out.b" "$out.gate"
  if [ "$signal" != none ]; then
    # Once one start is at work, and the other waits for the lock.
    within 30 one_waits "$dir" ||
      { echo "pair $n: no start waited for the lock while the other worked"; return 0; }
    kill "-$signal" "$waiter"
    expected=$((128 + $(kill -l "$signal")))
    within 20 ended "$waiter" || echo "pair $n: the start stopped by $signal still ran 20 s later"
    # The stopped one has ended; the other works on, and keeps its lock
    # file and its mark.
    [ -e "$dir/cluster.lock" ] || echo "pair $n: a start stopped by $signal removed the lock file of the one at work"
    [ -e "$dir/made-by-scripts-db" ] || echo "pair $n: a start stopped by $signal removed the mark of the one at work"
  fi
  a=$(status_of "$out.a")
  b=$(status_of "$out.b")
  if [ "$a:$b" != "0:$expected" ] && [ "$b:$a" != "0:$expected" ]; then
    echo "pair $n ($signal): the starts exited $a and $b, not 0 and $expected: $(cat "$out.a.err" "$out.b.err")"
    return 0
  fi
  for f in cluster.env database.sha256 cluster.lock; do
    [ -e "$dir/$f" ] || echo "pair $n ($signal): the completed start left no $f"
  done
  sed -n 2p "$dir/made-by-scripts-db" 2>/dev/null | grep -q -x 'start made this folder' ||
    echo "pair $n ($signal): the mark does not say that start made the folder"
  "$db" remove "$dir" >/dev/null 2>"$out.remove" || echo "pair $n ($signal): remove failed: $(cat "$out.remove")"
  [ ! -e "$dir" ] || echo "pair $n ($signal): remove kept the folder: $(cat "$out.remove")"
}

for _ in 1 2 3 4 5 6; do
  (while :; do :; done) &
  loops+=($!)
done
signals=(TERM INT HUP none)
pairs=24
# Four pairs side by side.
for ((first = 0; first < pairs; first += 4)); do
  running=()
  for n in $(seq "$first" $((first + 3))); do
    pair "$n" "${signals[n % 4]}" >"$sandbox/out/$n.verdict" 2>&1 &
    running+=($!)
  done
  wait "${running[@]}"
done
problems=$(cat "$sandbox"/out/*.verdict)
[ -z "$problems" ] || fail "$(printf '%s\n' "$problems" | wc -l) problems in $pairs pairs of starts:
$problems"
echo "scripts/db: $pairs pairs of first starts of one folder at once, $((pairs * 3 / 4)) with the waiting one stopped: each left one complete cluster that remove deleted"

# A start that waits for the lock while the command that holds it deletes
# the lock file and the folder (as remove does, or a start that a signal
# stopped with what it made) makes them again once the lock is free, and
# completes: it does not work in a folder that is gone, holding the lock of
# a file that no other command can take.
gone=$sandbox/gone/db
mkdir -p "$gone"
{ flock 9 && exec sleep 30; } 9>>"$gone/cluster.lock" &
holder=$!
within 20 runs_program "$holder" sleep || fail "the test's holder never took the lock of $gone"
"$db" start --throwaway "$gone" >/dev/null 2>"$sandbox/err" </dev/null &
waiting=$!
waits_for_lock() { [ "$(waiting_start "$1")" = "$2" ]; }
within 20 waits_for_lock "$gone" "$waiting" || fail "the start of $gone never waited for the lock: $(cat "$sandbox/err")"
rm -r "$gone"
kill "$holder"
wait "$waiting" || fail "a start whose lock file and folder went while it waited failed: $(cat "$sandbox/err")"
made_folder=$(sed -n 2p "$gone/made-by-scripts-db")
[ "$made_folder" = 'start made this folder' ] && [ -e "$gone/cluster.lock" ] ||
  fail "a start whose lock file and folder went while it waited left $(ls -A "$gone")"
"$db" remove "$gone" >/dev/null 2>&1 && [ ! -e "$gone" ] || fail "remove kept the folder made again"
echo "scripts/db: a start whose lock file and folder went while it waited made them again and completed"
