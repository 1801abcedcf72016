# shellcheck shell=bash
# Sourced by scripts/db, first thing in a start: a start stopped by TERM,
# INT or HUP stops the program it runs (initdb, the load, flock waiting for
# the lock, ...) and what that runs, and the server of a first start that
# did not finish, then removes what it made before it began its work, as a
# refusal does, and exits 128 + the signal's number; it leaves that start's
# record, so that the next start begins afresh.
#
# bash cannot do that work where the signal comes. A trap runs between two
# commands, also while bash forks or parses a command substitution, where
# even a trap that only sets a variable can be lost or fail to parse; and
# without an INT trap, bash drops an INT that comes while it waits for a
# command substitution that then ends by itself. So scripts/db's own
# process (which timeout(1) and supervisors signal, and Ctrl-C with its
# group) sets its traps before its first command substitution, and then
# only waits, running none, for the worker: scripts/db run again, which
# does the start in a session of its own, which no signal meant for the
# caller's group reaches, and dies with scripts/db's process (a start
# killed outright leaves only the program its worker ran). The worker
# reports on a pipe (its fd 8) what the stopping needs: what it is about to
# make before its work, when its work begins, and from when to when a first
# start's server is unfinished. On a signal, scripts/db freezes the worker,
# which keeps the lock until the stopping is done, reads the rest of its
# own setup, and stops the rest (stop_worker). Only the worker is ever
# frozen, and only once its parent-death signal is set: killed outright
# while it stops a start, scripts/db leaves nothing stopped (no one would
# wake it), only programs that end by themselves.

REPORTING=0 START_SIGNAL='' START_STOPPED=0 WORKER='' WORKER_MADE=() UNFINISHED_HOME=''

# supervise_start ARGS...: in the worker, returns at once, with its reports
# on. In scripts/db's process, runs the worker and exits with its status;
# returns only when a signal stopped the start, with the worker frozen
# (START_STOPPED=1) and signals ignored.
supervise_start() {
  local user_out user_in status=0
  if [ -n "${FERRULE_DB_START_PARENT:-}" ]; then
    # Its scripts/db ended before the worker could be bound to it.
    [ "$FERRULE_DB_START_PARENT" = "$PPID" ] || exit 1
    unset FERRULE_DB_START_PARENT
    REPORTING=1
    return 0
  fi
  trap 'START_SIGNAL=129' HUP
  trap 'START_SIGNAL=130' INT
  trap 'START_SIGNAL=143' TERM
  # A coproc, which bash starts as it starts any command, has pipes for its
  # standard input and output: the worker gets scripts/db's own (/dev/null
  # for one that is closed), and its output pipe as fd 8, for the reports.
  { exec {user_out}>&1; } 2>/dev/null || exec {user_out}>/dev/null
  { exec {user_in}<&0; } 2>/dev/null || exec {user_in}</dev/null
  coproc START_WORKER {
    export FERRULE_DB_START_PARENT=$$
    exec setpriv --pdeathsig KILL -- setsid "$BASH" "$0" "$@" \
      8>&1 >&"$user_out" <&"$user_in" {user_out}>&- {user_in}<&-
  }
  WORKER=$START_WORKER_PID
  # bash closes a coproc's pipes once it has ended: the reports are read
  # from a copy.
  exec 8<&"${START_WORKER[0]}" {user_out}>&- {user_in}<&-
  # The wait builtin, which a trapped signal ends, misses one that comes
  # just before it blocks: the reports are read for 20 ms at a time
  # instead, and the signal and the worker's end are seen within that.
  while [ -z "$START_SIGNAL" ] && process_runs "$WORKER"; do take_reports 0.02; done
  if [ -n "$START_SIGNAL" ]; then
    trap '' HUP INT TERM
    freeze_worker
    return 0
  fi
  # Without the words bash says of a worker that was killed.
  { wait "$WORKER"; } 2>/dev/null || status=$?
  exit "$status"
}

# report WORDS: the worker tells scripts/db's process (take_report).
report() {
  [ "$REPORTING" = 1 ] || return 0
  printf '%s\0' "$*" >&8
}

# take_reports SECONDS: what the worker reported, until none comes within
# SECONDS; a report cut in two by the timeout is put together again.
PARTIAL_REPORT=''
take_reports() {
  local entry
  while IFS= read -r -d '' -t "$1" -u 8 entry; do
    take_report "$PARTIAL_REPORT$entry"
    PARTIAL_REPORT=''
  done
  PARTIAL_REPORT+=$entry
}
take_report() {
  case $1 in
    "made "*) WORKER_MADE+=("${1#made }") ;;
    "kept "*) if [ "${WORKER_MADE[-1]:-}" = "${1#kept }" ]; then unset 'WORKER_MADE[-1]'; fi ;;
    work) WORKER_MADE=() ;;
    "unfinished "*) UNFINISHED_HOME=${1#unfinished } ;;
    finished) UNFINISHED_HOME='' ;;
  esac
}

# Stops the worker where it is (SIGSTOP): from then on it starts nothing,
# and what it reported is all it made. A worker not yet in its session of
# its own (nor bound to die with scripts/db) has begun nothing: it is
# killed.
freeze_worker() {
  local tries=0 rest session=''
  { read -r rest <"/proc/$WORKER/stat"; } 2>/dev/null && read -r _ _ _ session _ <<<"${rest##*) }"
  if [ "$session" = "$WORKER" ]; then
    kill -STOP "$WORKER" 2>/dev/null || true
  else
    kill -KILL "$WORKER" 2>/dev/null || true
  fi
  while read_state "$WORKER" && [[ -n $STATE && $STATE != [TtZ] ]] && [ "$tries" -lt 100 ]; do
    sleep 0.01
    tries=$((tries + 1))
  done
  START_STOPPED=1
  take_reports 0.01
}

# The frozen worker stops for good: what runs in its session ends
# (end_session), the server of its unfinished first start is stopped while
# the worker still holds the lock, and the worker is killed; then what it
# made before its work goes, as far as no other command uses it
# (undo_made), and scripts/db exits 128 + the signal's number. A worker
# that the signal reached too (sent to every scripts/db by name, say) may
# have ended before it was frozen: what it made is undone all the same;
# one that ended by itself undid its own.
stop_worker() {
  local status=0
  end_session
  [ -z "$UNFINISHED_HOME" ] || stop_unfinished_start "$UNFINISHED_HOME"
  kill -KILL "$WORKER" 2>/dev/null || true
  # Without the words bash says of a worker that was killed; bash may have
  # reaped it already.
  { wait "$WORKER"; } 2>/dev/null || status=$?
  take_reports 0.01
  if [ "$status" -gt 128 ] && [ ${#WORKER_MADE[@]} -gt 0 ]; then
    MADE=("${WORKER_MADE[@]}")
    DIR=$(realpath -m -- "$DIR")
    undo_made
  fi
  exit "$START_SIGNAL"
}

# Ends what runs in the worker's session: every process of it is killed
# (SIGKILL) and waited for within the server bound. Not TERM: the
# single-user postgres that initdb runs can hang for good in its handler of
# TERM, and timeout passes TERM on to it. The data of an unfinished first
# start that initdb leaves is its record's, which the next start deletes.
# What runs is not frozen and may start more until it is killed: the
# session is looked over until nothing new turns up.
end_session() {
  local pids=() pid deadline=$((SECONDS + WAIT_SERVER)) found=1
  local -A killed=()
  while [ "$found" = 1 ]; do
    found=0
    mapfile -t pids < <(session_programs "$WORKER")
    for pid in "${pids[@]}"; do
      [ -z "${killed[$pid]:-}" ] || continue
      killed[$pid]=1
      found=1
      kill -KILL "$pid" 2>/dev/null || true
    done
  done
  for pid in "${!killed[@]}"; do
    while process_runs "$pid" && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.02; done
  done
}

# stop_unfinished_start HOME: the server of the worker's unfinished first
# start, in HOME, stopped; one whose pg_ctl was stopped before the server
# wrote its pid file (which pg_ctl stop needs) is waited for, within the
# server bound, and stopped then.
stop_unfinished_start() {
  local data deadline=$((SECONDS + WAIT_SERVER))
  HOME_DIR=$1
  data=$(data_dir)
  stop_unfinished_server
  while [ -n "$(programs_in "$data")" ] && [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.1
    stop_unfinished_server
  done
}

# The processes of the session of WORKER (its id), the worker aside: all it
# runs, even once their parent is gone, and in the groups timeout makes;
# not a server, which pg_ctl starts in a session of its own.
session_programs() {
  local stat rest pid session
  for stat in /proc/[0-9]*/stat; do
    { read -r rest <"$stat"; } 2>/dev/null || continue
    pid=${rest%% *}
    rest=${rest##*) }
    read -r _ _ _ session _ <<<"$rest"
    if [ "$session" = "$1" ] && [ "$pid" != "$1" ]; then echo "$pid"; fi
  done
}

# Sets STATE to the state letter of process PID (R, S, T when stopped, Z
# for a zombie, which only waits to be reaped, ...), empty when it is gone.
# No subshell: scripts/db's process calls it while its traps are set.
read_state() {
  local rest=''
  { read -r rest <"/proc/$1/stat"; } 2>/dev/null || true
  rest=${rest##*) }
  STATE=${rest%% *}
}

# Whether process PID runs (a zombie does not).
process_runs() {
  read_state "$1"
  [ -n "$STATE" ] && [ "$STATE" != Z ]
}
