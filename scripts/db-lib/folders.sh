# shellcheck shell=bash
# Sourced by scripts/db: the cluster's folders, its home, what start may take
# for its own there, and the lock.
#
# DIR, the cluster folder, keeps the cluster's records (records.sh) and the
# lock. The data folder, the server log and the unix-socket folder live in
# the cluster's home: DIR itself, except when the system user postgres
# cannot reach DIR (run as root, a repository under /root, say) or the socket
# path would be too long. The home is then /tmp/ferrule-db-<hash of DIR's
# path> (run as root) or /tmp/ferrule-db-<uid>-<hash of DIR's path>, and
# cluster.env points at it.
#
# What scripts/db makes in a folder, it may delete; nothing else. Before it
# makes anything in DIR (but the lock file) or in a home under /tmp, it
# writes there the mark, which holds the path of DIR (the mark of a folder
# moved or copied elsewhere proves nothing there), and says whether start
# made the folder itself; it refuses a folder that holds what it would make
# there without that mark. A cluster made before the mark existed is proven
# by its cluster.env, whose home is one of DIR's, and by its data; start
# then marks its folders. Whatever start made before it refuses, or is
# stopped by a signal before its work (DIR and the folders above it, the
# mark, the lock file), it removes again, but what another start or command
# of DIR uses (undo_made): a refusal leaves nothing behind.

# pg_ctl starts the server through /bin/sh, with the data folder and the
# log file inside double quotes, where $ ` " and \ are the shell's: a
# "$(...)" in a folder's name would run, a "$x" would vanish. A newline
# would end a line of cluster.env, and a comma splits the server's and
# libpq's lists of socket folders. Only start hands DIR to that shell
# (pg_ctl stop and status run none; reset and env reach the server over
# TCP), so start alone refuses such a folder, before making anything. The
# whole path is checked, the folders above DIR included: the server sees it.
refuse_unsafe_dir() {
  local shown=$1
  case $1 in
    *$'\n'*) shown=$(printf '%q' "$1") ;&
    *[\$\`\"\\,]*)
      say "$CMD: refusing the folder $shown: its path may hold none of \$ \` \" \\ , and no newline"
      die "pg_ctl starts the server through a shell, which takes the first four for its own, and a comma splits the server's list of socket folders"
      ;;
  esac
}

# made PATH: start makes PATH, which a refusal, or a signal (signals.sh),
# removes again; said before PATH is made, so that a signal in between
# leaves nothing behind, and taken back (kept) when PATH turns out to be
# there already. From the moment start begins its work (begin_work), what
# it made stays.
MAKING=0
made() {
  [ "$MAKING" = 0 ] || return 0
  MADE+=("$1")
  report "made $1"
}
kept() {
  [ "$MAKING" = 0 ] || return 0
  if [ "${MADE[-1]:-}" = "$1" ]; then unset 'MADE[-1]'; fi
  report "kept $1"
}
begin_work() { MAKING=1; MADE=(); report work; }

# make_folder FOLDER: makes it and the folders above it that are missing,
# one at a time (sets DIR_MADE=1 when this start made FOLDER itself), or
# says in a sentence why it cannot. A folder that another start of DIR
# makes first is that start's. A folder above that goes again as this start
# makes its way down (another start, stopped, removed what it made) is
# looked for again.
make_folder() {
  local said above missing folder
  while :; do
    missing=()
    folder=$1
    while [ ! -e "$folder" ] && [ ! -L "$folder" ]; do
      missing=("$folder" "${missing[@]}")
      folder=$(dirname -- "$folder")
    done
    for folder in "${missing[@]}"; do
      made "$folder"
      if said=$(mkdir -- "$folder" 2>&1); then
        if [ "$folder" = "$1" ]; then DIR_MADE=1; fi
        continue
      fi
      kept "$folder"
      [ ! -d "$folder" ] || continue
      above=$(dirname -- "$folder")
      [ -e "$above" ] || [ -L "$above" ] || continue 2
      if [ ! -d "$above" ]; then
        die "start: cannot make the folder $1: $above is a file, not a folder"
      elif [ ! -w "$above" ]; then
        die "start: cannot make the folder $1: the folder $above cannot be written"
      fi
      die "start: cannot make the folder $1: ${said##*: }"
    done
    return 0
  done
}

# out_of_sight PATH: PATH seems missing only because this user cannot look
# into the nearest folder above it that is there.
out_of_sight() {
  local above=$1
  while [ "$above" != / ] && [ "$above" != . ]; do
    above=$(dirname -- "$above")
    if [ -e "$above" ]; then [ ! -x "$above" ] || [ ! -r "$above" ]; return; fi
  done
  return 1
}

# Sets DIR to the cluster folder's real path, after start made it when it
# was missing (DIR_MADE=1 then). A command that only looks leaves at once
# when DIR holds no cluster, and makes nothing; status and stop say so (and
# exit 4) when this user cannot enter DIR to look. For status, stop and
# remove, a DIR that is gone may still have a home under /tmp, where a
# server of its cluster may run: they look there.
DIR_MADE=0
open_cluster_folder() {
  if [ "$CMD" = start ]; then
    refuse_unsafe_dir "$DIR"
    refuse_unsafe_dir "$(realpath -m -- "$DIR")"
  fi
  if [ -e "$DIR" ] || [ -L "$DIR" ]; then
    if [ ! -d "$DIR" ]; then
      if [ "$CMD" = status ]; then echo "not running ($DIR)"; exit 3; fi
      die "$CMD: $DIR is not a folder"
    fi
  else
    case $CMD in
      start) make_folder "$DIR" ;;
      stop | status | remove)
        if out_of_sight "$DIR"; then
          cannot_tell "this user cannot look into a folder above $DIR: a cluster in it may be running, which this user cannot check or stop"
        fi
        DIR=$(realpath -m -- "$DIR")
        SETTINGS=$DIR/cluster.env
        SQL_HASH_FILE=$DIR/database.sha256
        return 0
        ;;
      *)
        if out_of_sight "$DIR"; then
          die "$CMD: this user cannot look into a folder above $DIR, so cannot use a cluster in it"
        fi
        die "no cluster in $DIR ($START_HINT)"
        ;;
    esac
  fi
  local real
  if ! real=$(cd -- "$DIR" 2>/dev/null && pwd -P); then
    case $CMD in
      status | stop) cannot_tell "this user cannot enter the folder $DIR: a cluster in it may be running, which this user cannot check or stop" ;;
      reset | env) die "$CMD: this user cannot enter the folder $DIR, so cannot use a cluster in it" ;;
    esac
    die "$CMD: cannot enter the folder $DIR"
  fi
  DIR=$real
  if [ "$CMD" = start ]; then refuse_unsafe_dir "$DIR"; fi
  SETTINGS=$DIR/cluster.env
  SQL_HASH_FILE=$DIR/database.sha256
}

# The name the home under /tmp of DIR (or of the folder given) ends with.
dir_key() { printf '%s' "${1-$DIR}" | sha256sum | cut -c1-16; }

# Whether FOLDER may be the home of DIR's cluster: DIR, or the folder under
# /tmp that root's or this user's start gives it.
home_of_dir() {
  local key
  key=$(dir_key)
  [ "$1" = "$DIR" ] || [ "$1" = "/tmp/ferrule-db-$key" ] || [ "$1" = "/tmp/ferrule-db-$(id -u)-$key" ]
}

# Where a new cluster's data, socket and log go: DIR when the owner can
# reach it and the socket path fits (a unix socket path holds at most 107
# bytes, counted as bytes whatever the locale), else a folder under /tmp.
choose_home() {
  local bytes key
  bytes=$(printf '%s/sock/.s.PGSQL.65535' "$DIR" | wc -c)
  key=$(dir_key)
  if [ "$bytes" -le 100 ] && { [ "$IS_ROOT" = 0 ] || as_owner test -x "$DIR"; }; then
    HOME_DIR=$DIR
  elif [ "$IS_ROOT" = 1 ]; then
    HOME_DIR=/tmp/ferrule-db-$key
  else
    HOME_DIR=/tmp/ferrule-db-$(id -u)-$key
  fi
}

# The home of a cluster to be made: the one its cluster.env names (a
# cluster whose data is gone gets its new data there), else a new one.
plan_home() {
  load_settings || choose_home
}

# A home under /tmp, when it is there: a folder of this user's (not a link
# another one planted), holding nothing foreign.
check_tmp_home() {
  [ "$HOME_DIR" != "$DIR" ] || return 0
  [ -e "$HOME_DIR" ] || [ -L "$HOME_DIR" ] || return 0
  [ -d "$HOME_DIR" ] && [ ! -L "$HOME_DIR" ] && [ "$(stat -c %u "$HOME_DIR")" = "$(id -u)" ] ||
    die "start: refusing the folder $HOME_DIR: it is no folder of this user's"
  refuse_foreign "$HOME_DIR" data sock server.log "$UNFINISHED"
}

# Before start makes or deletes anything, and again once it holds the lock:
# DIR's records are its own, and unless DIR holds a complete cluster, DIR
# and the home a new cluster would have hold nothing foreign, and that home
# no data that a cluster may have run from.
check_start() {
  dir_homes
  if foreign_owner; then
    say "start: refusing the folder $DIR: $(foreign_cluster)"
    die "start changes nothing in the cluster of another user: its owner, $OTHER_USER, starts it"
  fi
  refuse_moved_records
  refuse_moved_servers
  created && return 0
  refuse_foreign "$DIR" data sock server.log cluster.env cluster.env.tmp database.sha256 "$UNFINISHED"
  plan_home
  check_tmp_home
  refuse_ran_data "$HOME_DIR"
}

# The home under /tmp of a cluster to be made: made when missing, checked
# again, and marked.
claim_home() {
  [ "$HOME_DIR" != "$DIR" ] || return 0
  local made=0
  if mkdir -m 755 "$HOME_DIR" 2>/dev/null; then made=1; fi
  [ -d "$HOME_DIR" ] || die "start: cannot make the folder $HOME_DIR"
  check_tmp_home
  mark "$HOME_DIR" "$made"
}

# One command at a time per cluster folder, through the lock file in it.
# start makes the file before anything of its own in DIR but the folder,
# and it goes last: after the mark, or with the folder, which goes renamed
# aside with the file in it (drop_folder). So a folder without a lock file
# holds no cluster, and no start at work there. The other commands take the
# lock when the file is there; one that finds none works without it, and
# looks again before it changes anything (begin_change). A command that
# holds the lock may delete the file (remove, or a start that a signal
# stopped, undo_made): whoever waited on it then holds the lock of a file
# that is gone, and looks again. One deadline bounds every wait of the
# command for the lock. LEFT says what a command that gives up leaves
# (nothing was done, by default).
LOCK_HELD=0 LOCK_DEADLINE=''
lock_cluster() {
  local lock=$DIR/cluster.lock
  [ -n "$LOCK_DEADLINE" ] || LOCK_DEADLINE=$((SECONDS + WAIT_LOCK))
  while :; do
    [ -f "$lock" ] || return 0
    { exec 9<"$lock"; } 2>/dev/null || return 0
    wait_lock "$LOCK_DEADLINE" "${1:-nothing was done}" && return 0
  done
}

# begin_change: stop, remove and reset, once they have checked what they
# change, before they change it. A command that found no lock file looks
# again: a lock file there now is that of a start which makes a cluster in
# DIR, and the command waits for it as any other does, then does its work
# afresh, and exits. Else it goes on without the lock, and changes nothing
# in DIR, where a start may begin at any moment. remove makes the lock file
# of a folder that holds DIR's records without one (an older scripts/db
# left it so), and deletes it with them.
begin_change() {
  [ "$LOCK_HELD" = 0 ] || return 0
  if [ "$CMD" = remove ] && [ -d "$DIR" ] && [ ! -e "$DIR/cluster.lock" ] && [ ! -L "$DIR/cluster.lock" ] &&
       { marked "$DIR" || (load_settings); }; then
    (set -C && : >"$DIR/cluster.lock") 2>/dev/null || true
  fi
  lock_cluster
  [ "$LOCK_HELD" = 1 ] || return 0
  "cmd_$CMD"
  exit
}

# wait_lock DEADLINE LEFT: the lock of the file open as fd 9, waited for
# until SECONDS reaches DEADLINE; when the bound is reached, says so and
# what that leaves (LEFT). Fails, closing fd 9, when that file is no longer
# DIR's lock file.
wait_lock() {
  local left=$(($1 - SECONDS))
  [ "$left" -gt 0 ] || left=0
  flock -w "$left" 9 ||
    die "$CMD: gave up after $WAIT_LOCK s: another scripts/db holds the lock of $DIR; $2"
  if [ "$DIR/cluster.lock" -ef /dev/fd/9 ]; then
    LOCK_HELD=1
    return 0
  fi
  exec 9>&-
  return 1
}

# claim_folder: start's folder, checked, with its lock held and its mark.
# Until it holds the lock, another start of DIR that a signal stopped may
# remove what it made (the folder, the mark, the lock file) under this one:
# what is gone is made again. Only the start that made DIR marks it before
# it holds the lock (once the lock file is there), saying so (remove
# deletes the folder then, whichever start completes); any other start
# marks it holding the lock, where no mark is.
claim_folder() {
  local deadline=$((SECONDS + WAIT_LOCK))
  until claim_attempt "$deadline"; do
    [ "$SECONDS" -lt "$deadline" ] ||
      die "start: gave up after $WAIT_LOCK s: $DIR went again each time start had it ready; nothing was done"
  done
  mark "$DIR" "$DIR_MADE" || die "start: cannot write in the folder $DIR"
}
claim_attempt() {
  local lock=$DIR/cluster.lock new=0
  [ -d "$DIR" ] || make_folder "$DIR"
  [ -d "$DIR" ] || die "start: $DIR is not a folder"
  check_start
  made "$lock"
  set -C
  { exec 9>"$lock"; } 2>/dev/null && new=1
  set +C
  if [ "$new" = 0 ]; then
    kept "$lock"
    { exec 9>>"$lock"; } 2>/dev/null || unwritable_folder || return 1
  fi
  if [ "$DIR_MADE" = 1 ] && ! mark "$DIR" 1; then
    unwritable_folder || return 1
  fi
  wait_lock "$1" "nothing was done"
}
# unwritable_folder: start could not write in DIR. Fails when DIR went as
# start had it ready (claim_attempt makes it again), else says so.
unwritable_folder() {
  [ -d "$DIR" ] || return 1
  die "start: cannot write in the folder $DIR"
}

# Whether what this start made before its work may go: no other command
# can use it while this start holds the lock of DIR, or takes it at once,
# or DIR has no lock file (lock_cluster makes whoever waited look again).
lock_for_undo() {
  local lock=$DIR/cluster.lock
  [ "$LOCK_HELD" = 0 ] || return 0
  [ -e "$lock" ] || [ -L "$lock" ] || return 0
  { exec 9<"$lock"; } 2>/dev/null || return 1
  flock -n 9 && [ "$lock" -ef /dev/fd/9 ]
}

# Removes what this start made before its work (MADE): files, and folders
# deepest first, a folder only when it is empty, DIR only as drop_folder
# does, and the lock file last, once no mark is left beside it. Nothing goes
# while another command holds the lock, which uses it all, nor the mark and
# the lock file of a folder that another start worked in (its cluster uses
# them). A folder DIR that this start made and that stays keeps a mark that
# says so (another start may have marked it without that line), and its
# lock file; a mark that says so stays too, as its folder is another
# start's.
undo_made() {
  local i item drop_lock=0 dropped=0
  if lock_for_undo && ! worked_in "$DIR"; then
    for ((i = ${#MADE[@]} - 1; i >= 0; i--)); do
      item=${MADE[i]}
      if [ "${item##*/}" = cluster.lock ] && [ ! -d "$item" ]; then
        drop_lock=1
      elif [ -d "$item" ] && [ ! -L "$item" ] && [ "$item" -ef "$DIR" ]; then
        rm -f -- "$item/$MARK.tmp"
        if drop_folder "$item"; then dropped=1; else write_made_mark "$DIR" || true; fi
      elif [ -d "$item" ] && [ ! -L "$item" ]; then
        rmdir -- "$item" 2>/dev/null || true
      elif [ "$item" != "$DIR/$MARK" ] || ! made_folder "$DIR"; then
        rm -f -- "$item" 2>/dev/null || true
      fi
    done
    # Once DIR went, a folder there is another start's, with its own lock.
    if [ "$drop_lock" = 1 ] && [ "$dropped" = 0 ] && [ ! -e "$DIR/$MARK" ]; then
      rm -f -- "$DIR/cluster.lock"
    fi
  else
    for item in "${MADE[@]}"; do
      if [ "$item" -ef "$DIR" ]; then write_made_mark "$DIR" || true; fi
    done
  fi
  MADE=()
}

# drop_folder FOLDER: deletes FOLDER, which start made, when it holds
# nothing but DIR's mark and lock file. It is renamed aside first, its lock
# file still in it, and emptied there: a start of DIR that comes meanwhile
# either waits for the lock and then looks again, or finds no folder and
# makes its own, marked as made by start. (With the lock file deleted
# first, such a start would make a new one in the folder, and take the
# folder for one that start did not make.) Fails, leaving FOLDER as it is,
# when it holds anything else or cannot be renamed.
drop_folder() {
  local folder=$1 others aside
  others=$(find "$folder" -mindepth 1 -maxdepth 1 ! -name "$MARK" ! -name "$MARK.tmp" \
             ! -name cluster.lock -print -quit 2>/dev/null) && [ -z "$others" ] || return 1
  aside=$(mktemp -d -- "$(dirname -- "$folder")/.${folder##*/}.removed.XXXXXX" 2>/dev/null) || return 1
  if ! mv -T -- "$folder" "$aside" 2>/dev/null; then
    rmdir -- "$aside"
    return 1
  fi
  rm -f -- "$aside/$MARK" "$aside/$MARK.tmp" "$aside/cluster.lock"
  rmdir -- "$aside" 2>/dev/null ||
    say "left the folder $aside (once $folder): files that scripts/db did not make came into it as it was removed"
}

# worked_in FOLDER: a start began its work there (its records are there).
worked_in() {
  local name
  for name in cluster.env database.sha256 "$UNFINISHED"; do
    if [ -e "$1/$name" ]; then return 0; fi
  done
  return 1
}
