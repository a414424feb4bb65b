#!/usr/bin/env bash
# run-fuzz.sh SEEDGEN FUZZER CORPUS SECONDS: refresh the seeds, then fuzz.
set -euo pipefail
seedgen=$1 fuzzer=$2 corpus=$3 seconds=$4
mkdir -p "$corpus"
"$seedgen" "$corpus"
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$corpus"
