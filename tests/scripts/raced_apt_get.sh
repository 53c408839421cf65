#!/usr/bin/env bash
# Stands in for apt-get, on the PATH of a set-up under test, to race it: before the first
# install another process (LOCK_HOLDER) takes RACED_LOCK for HOLD_SECONDS, after the set-up
# looked at the locks and before apt tries them; RACE_MARK records that it did. Then it runs
# the real apt-get.
set -euo pipefail

if [[ " $* " == *" install "* ]] && [ ! -e "$RACE_MARK" ]; then
  touch "$RACE_MARK"
  # Not on this program's standard error, which the set-up reads to its end: another
  # process holding a lock does not hold apt's output open too.
  exec 3< <("$LOCK_HOLDER" "$RACED_LOCK" "$HOLD_SECONDS" 2>/dev/null)
  # The holder says when it holds the lock.
  read -r _ <&3
  exec 3<&-
fi
exec /usr/bin/apt-get "$@"
