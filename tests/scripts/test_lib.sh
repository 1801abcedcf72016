# Helpers the tests of scripts/ share; sourced, not run.

fail() { echo "FAILED: $*" >&2; exit 1; }

# Runs a command as the account that owns the clusters: the server's
# account when the tests run as root (initdb and pg_ctl refuse root),
# else this user.
as_owner() {
  if [ "$(id -u)" = 0 ]; then
    (cd / && setpriv --reuid=postgres --regid=postgres --init-groups -- "$@")
  else
    "$@"
  fi
}

# The folder under /tmp that holds the data of a cluster folder whose own
# path will not do, as scripts/db-lib/folders.sh names it.
tmp_home_of() {
  local key
  key=$(printf '%s' "$(realpath -m -- "$1")" | sha256sum | cut -c1-16)
  if [ "$(id -u)" = 0 ]; then echo "/tmp/ferrule-db-$key"; else echo "/tmp/ferrule-db-$(id -u)-$key"; fi
}

# A setting of a cluster folder's cluster.env (HOME_DIR, PORT, ...), empty
# when there is none.
cluster_setting() {
  sed -n "s/^$2=//p" "$1/cluster.env" 2>/dev/null || true
}

# Stops the cluster of DIR with the scripts/db given and removes its home
# under /tmp, if it has one.
remove_cluster() {
  local db=$1 dir=$2 home
  "$db" stop "$dir" >/dev/null 2>&1 || true
  home=$(cluster_setting "$dir" HOME_DIR)
  [ -n "$home" ] && [ "$home" != "$dir" ] && rm -rf "$home"
  return 0
}

# Stops at once every server whose data lies below the folders given.
stop_servers_below() {
  local pid
  while IFS= read -r -d '' pid; do
    as_owner /usr/lib/postgresql/15/bin/pg_ctl stop -D "${pid%/postmaster.pid}" -m immediate -w -s \
      >/dev/null 2>&1 || true
  done < <(find "$@" -name postmaster.pid -print0 2>/dev/null)
}

# pause SECONDS: a pause without a process of its own, so that short delays
# are what they say: a read of a pipe that nothing writes, bounded by its
# timeout.
PAUSE_FD=''
pause() {
  [ -n "$PAUSE_FD" ] || exec {PAUSE_FD}<> <(:)
  read -r -t "$1" -u "$PAUSE_FD" _ || true
}

# within SECONDS COMMAND...: runs COMMAND until it succeeds, and returns 0
# as soon as it does (what it saw is not looked at again: a program that
# lives a fraction of a second may be gone by then); returns 1 once SECONDS
# (whole) have passed, by the clock, without. Between tries, a pause of
# 10 ms.
within() {
  local deadline=$((${EPOCHREALTIME//[!0-9]/} + $1 * 1000000))
  while :; do
    "${@:2}" && return 0
    [ "${EPOCHREALTIME//[!0-9]/}" -lt "$deadline" ] || return 1
    pause 0.01
  done
}

# runs_with TEXT: whether a process runs whose arguments, joined by spaces,
# hold TEXT (a path of the test's own, so that other clusters' programs on
# the machine are not taken for the test's). A zombie has no arguments.
# Reads /proc with builtins only, starting no process: one look over a few
# hundred processes takes milliseconds, so that a program that lives well
# under a second is seen.
runs_with() {
  local proc IFS=' ' args=()
  for proc in /proc/[0-9]*; do
    { mapfile -d '' -t args <"$proc/cmdline"; } 2>/dev/null || continue
    [[ "${args[*]}" != *"$1"* ]] || return 0
  done
  return 1
}

# ended PID: the process has ended (a zombie, or reaped already).
ended() {
  local rest=''
  { read -r rest <"/proc/$1/stat"; } 2>/dev/null || true
  rest=${rest##*) }
  [ -z "$rest" ] || [ "${rest:0:1}" = Z ]
}

# runs_program PID NAME: process PID runs the program NAME now.
runs_program() {
  local comm=''
  { read -r comm <"/proc/$1/comm"; } 2>/dev/null || true
  [ "$comm" = "$2" ]
}

# lock_waiter LOCK: the pid of a flock that waits on the file LOCK as its
# fd 9, as scripts/db's lock does; fails when none does.
lock_waiter() {
  local proc comm
  for proc in /proc/[0-9]*; do
    comm=''
    { read -r comm <"$proc/comm"; } 2>/dev/null || continue
    if [ "$comm" = flock ] && [ "$proc/fd/9" -ef "$1" ]; then echo "${proc#/proc/}"; return 0; fi
  done
  return 1
}

# copy_scripts REPO SANDBOX: a copy of REPO's scripts and database/ in
# SANDBOX/copy, which a test may change; sets db to its scripts/db.
copy_scripts() {
  mkdir "$2/copy"
  cp -r "$1/scripts" "$1/database" "$2/copy/"
  db=$2/copy/scripts/db
}
