#!/bin/sh
# Runs one shard of the GoogleTest cases (the command line follows). Under the leak checker, its scan
# at exit now and then crashes by itself ("LeakSanitizer has encountered a fatal error", the tracer
# caught a signal) after every case has passed: that is the checker failing, not a finding. Such a run
# is repeated once; leaks it reports, failed cases and any other crash still fail the shard.
log=$(mktemp) || exit 1
trap 'rm -f "$log"' EXIT
"$@" >"$log" 2>&1
rc=$?
cat "$log"
if [ "$rc" -ne 0 ] &&
   grep -q "LeakSanitizer has encountered a fatal error" "$log" &&
   grep -q "^\[  PASSED  \]" "$log" &&
   ! grep -q "^\[  FAILED  \]" "$log" &&
   ! grep -q "ERROR: LeakSanitizer: detected memory leaks" "$log"; then
    echo "run_shard: every case passed but the leak checker crashed at exit; running the shard again."
    "$@"
    rc=$?
fi
exit "$rc"
