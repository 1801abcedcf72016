#!/usr/bin/env bash
# scripts/db remove beside a first start of a new folder. remove sent 0 to
# 45 ms after the start either finds no cluster yet, or removes the folder
# before the start makes it anew, or waits for the start and removes the
# whole cluster: the start always completes, and the folder is then a
# running cluster or gone, which stop and remove delete. A start that comes
# just as remove deletes the folder (remove slowed there) waits for it, or
# makes the folder anew, and the folder stays one that start made, which
# stop and remove delete. remove deletes a cluster that has no lock file
# (an older scripts/db's). Run on a copy of the scripts in a sandbox.
set -euo pipefail
# shellcheck source=test_lib.sh
. "$(dirname "$0")/test_lib.sh"
repo=$1
sandbox=$(mktemp -d /tmp/ferrule-dbm.XXXXXX)
chmod 755 "$sandbox"
mkdir "$sandbox/runs" "$sandbox/out" "$sandbox/slow"
copy_scripts "$repo" "$sandbox"
cleanup() {
  stop_servers_below "$sandbox"
  rm -rf "$sandbox"
}
trap cleanup EXIT

# gone_after_remove DIR OUT: stop and remove delete DIR; prints what went
# wrong, if anything.
gone_after_remove() {
  "$db" stop "$1" >/dev/null 2>"$2.stop" || echo "stop failed: $(cat "$2.stop")"
  "$db" remove "$1" >/dev/null 2>"$2.remove" || echo "remove failed: $(cat "$2.remove")"
  [ ! -e "$1" ] || echo "remove kept the folder: $(cat "$2.remove"); it holds $(ls -A "$1" | tr '\n' ' ')"
}

# beside MS: remove sent MS ms after a first start of a new folder. Prints
# what went wrong, if anything.
beside() {
  local ms=$1 dir=$sandbox/runs/$1/above/db out=$sandbox/out/$1 start=0 remove=0 starter
  "$db" start --throwaway "$dir" >/dev/null 2>"$out.start" </dev/null &
  starter=$!
  pause "$(printf '0.%03d' "$ms")"
  "$db" remove "$dir" >/dev/null 2>"$out.remove-beside" </dev/null || remove=$?
  wait "$starter" || start=$?
  [ "$start" = 0 ] || echo "remove $ms ms after the start: the start exited $start: $(cat "$out.start")"
  [ "$remove" = 0 ] || echo "remove $ms ms after the start exited $remove: $(cat "$out.remove-beside")"
  if [ -e "$dir" ]; then
    [ -f "$dir/cluster.env" ] && "$db" status "$dir" >/dev/null 2>&1 ||
      echo "remove $ms ms after the start left a folder that is no running cluster: $(ls -A "$dir" | tr '\n' ' ')"
  fi
  gone_after_remove "$dir" "$out" | sed "s/^/remove $ms ms after the start, then /"
}

moments=$(seq 0 3 45)
problems=''
for first in 0 4 8 12; do
  running=()
  for ms in $(echo "$moments" | sed -n "$((first + 1)),$((first + 4))p"); do
    beside "$ms" >"$sandbox/out/$ms.verdict" 2>&1 &
    running+=($!)
  done
  wait "${running[@]}"
done
problems=$(cat "$sandbox"/out/*.verdict)
[ -z "$problems" ] || fail "$(printf '%s\n' "$problems" | wc -l) problems with remove beside a first start:
$problems"
echo "scripts/db: remove 0 to 45 ms after a first start of a new folder: every start completed, and stop and remove deleted each folder"

# A start that comes while remove is about to delete the folder: remove's
# mv and rmdir each wait 1 s first (a shim on its PATH), and the start
# begins as the first of them does.
for tool in mv rmdir; do
  cat >"$sandbox/slow/$tool" <<EOF
#!/bin/sh
touch "$sandbox/slow/reached"
sleep 1
exec /bin/$tool "\$@"
EOF
  chmod +x "$sandbox/slow/$tool"
done
dir=$sandbox/late/db
"$db" start --throwaway "$dir" >/dev/null 2>"$sandbox/err" </dev/null ||
  fail "the first start failed: $(cat "$sandbox/err")"
"$db" stop "$dir" >/dev/null 2>&1
PATH=$sandbox/slow:$PATH "$db" remove "$dir" >/dev/null 2>"$sandbox/remove.err" </dev/null &
remover=$!
within 30 test -e "$sandbox/slow/reached" || fail "remove never reached the deletion of its folder: $(cat "$sandbox/remove.err")"
"$db" start --throwaway "$dir" >/dev/null 2>"$sandbox/err" </dev/null ||
  fail "a start as remove deleted the folder failed: $(cat "$sandbox/err")"
wait "$remover" || fail "remove beside a start failed: $(cat "$sandbox/remove.err")"
[ "$(sed -n 2p "$dir/made-by-scripts-db")" = 'start made this folder' ] ||
  fail "a start as remove deleted the folder took it for another's: $(cat "$dir/made-by-scripts-db")"
problems=$(gone_after_remove "$dir" "$sandbox/late")
[ -z "$problems" ] || fail "after a start as remove deleted the folder, $problems"
echo "scripts/db: a start as remove deleted the folder completed, and stop and remove deleted the folder it made"

# A cluster that an older scripts/db left without a lock file: remove makes
# one, and deletes it with the cluster and the folder.
dir=$sandbox/unlocked/db
"$db" start --throwaway "$dir" >/dev/null 2>"$sandbox/err" </dev/null ||
  fail "the start of a cluster to leave without a lock file failed: $(cat "$sandbox/err")"
rm "$dir/cluster.lock"
problems=$(gone_after_remove "$dir" "$sandbox/unlocked")
[ -z "$problems" ] || fail "a cluster without a lock file: $problems"
echo "scripts/db: remove deleted a cluster without a lock file, and its folder"
