# shellcheck shell=bash
# Sourced by scripts/db: a start stopped by TERM, INT or HUP stops the
# program it waits for (initdb, the load, ...) and what that runs, and the
# server of a first start that did not finish (create_cluster's EXIT
# trap), before it exits; it leaves that start's record, so that the next
# start begins afresh. What it made before it began its work goes, as with
# a refusal.
#
# bash runs a trap only once the command in the foreground has ended, and
# timeout(1) and most supervisors signal scripts/db's own pid only: a trap
# would wait for initdb, up to its bound, while initdb wrote on. So start
# runs each program it waits for in the background and waits for it with
# the wait builtin, which a trapped signal ends at once (waited, in
# waits.sh). A server's processes are left to pg_ctl: the server of an
# unfinished first start is stopped through it, and one that ran before
# stays running.

# Makes start stoppable: waited (waits.sh) then runs what start waits for
# so that these traps stop it at once.
stop_start_on_signals() {
  STOPPABLE=1
  trap 'stop_start 129' HUP
  trap 'stop_start 130' INT
  trap 'stop_start 143' TERM
}

# The processes below PID, and below those, this subshell and a server's
# (postgres -D ...) with what runs below it aside.
programs_below() {
  local stat rest pid ppid parent args=() queue=("$1")
  local -A children=()
  for stat in /proc/[0-9]*/stat; do
    { read -r rest <"$stat"; } 2>/dev/null || continue
    pid=${rest%% *}
    rest=${rest##*) }
    read -r _ ppid _ <<<"$rest"
    [ "$pid" = "$BASHPID" ] || children[$ppid]+=" $pid"
  done
  while [ ${#queue[@]} -gt 0 ]; do
    parent=${queue[0]}
    queue=("${queue[@]:1}")
    for pid in ${children[$parent]:-}; do
      { mapfile -d '' -t args <"/proc/$pid/cmdline"; } 2>/dev/null || continue
      [ "${args[0]:-}" = "$PGBIN/postgres" ] && [ "${args[1]:-}" = -D ] && continue
      echo "$pid"
      queue+=("$pid")
    done
  done
}

# Whether process PID runs (a zombie, which is only waiting to be reaped,
# does not).
process_runs() {
  local rest
  { read -r rest <"/proc/$1/stat"; } 2>/dev/null || return 1
  rest=${rest##*) }
  [ "${rest%% *}" != Z ]
}

# start's trap: TERM to every program start runs (timeout passes it on to
# initdb or psql), which are waited for within the server bound; then what
# start made before its work goes, and it exits with STATUS (its EXIT trap
# then stops an unfinished first start's server).
stop_start() {
  local pids=() pid waited=0
  trap '' HUP INT TERM
  STOPPABLE=0
  mapfile -t pids < <(programs_below "$$")
  if [ ${#pids[@]} -gt 0 ]; then kill -TERM "${pids[@]}" 2>/dev/null || true; fi
  for pid in "${pids[@]}"; do
    while process_runs "$pid" && [ "$waited" -lt $((WAIT_SERVER * 10)) ]; do
      sleep 0.1
      waited=$((waited + 1))
    done
  done
  undo_made
  exit "$1"
}
