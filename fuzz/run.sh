#!/usr/bin/env bash
# Runs every fuzzer of a PELMO_FUZZ build for a while, as many at once as there are processors
# (each fuzzer uses one), each on a fresh corpus in a temporary folder. A fuzzer that finds a fault leaves the input in BUILD/fuzz-findings and
# prints it in base64, so that it can be recovered from a CI log; the script then fails.
#   fuzz/run.sh BUILD [SECONDS]   (SECONDS per fuzzer, default 30)
set -uo pipefail
build=$(cd "${1:?usage: fuzz/run.sh BUILD [SECONDS]}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
seconds=${2:-30}
findings="$build/fuzz-findings"
rm -rf "$findings"
mkdir -p "$findings"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The longest input each one takes: a whole program file for the loader, a whole state file for
# the state reader, a few kilobytes for the others, which repeat or encode their input into
# something larger.
declare -A max_len=([vz_loader]=65600 [state_file]=65600 [tape_vz_file]=65600 [tape_reader]=16384 [tape_record]=1024 [datasift_run]=8192 [period_reader]=4096 [core_frame]=4096 [debug_text]=1024)
# A fuzzer's corpus starts from fuzz/seeds/NAME, and for those that read program files from the
# real ones in the shared fixtures, where they are beside the checkout.
fixtures="$here/../../shared/fixtures/vz"
declare -A fixture_seeds=([vz_loader]=1 [tape_vz_file]=1)

# Runs one fuzzer; its output goes to its log and its exit status to a file beside it.
run_one() {
  local name=$1 binary=$2 seeds=()
  mkdir -p "$work/$name"
  [ -d "$here/seeds/$name" ] && seeds+=("$here/seeds/$name")
  [ -n "${fixture_seeds[$name]:-}" ] && [ -d "$fixtures" ] && seeds+=("$fixtures")
  # -timeout catches a single input that hangs; the outer timeout only a fuzzer that never stops.
  timeout --kill-after=10 $((seconds + 120)) "$binary" "$work/$name" "${seeds[@]}" \
    -max_total_time="$seconds" -max_len="${max_len[$name]:-4096}" -timeout=10 -rss_limit_mb=2560 \
    -print_final_stats=1 -artifact_prefix="$findings/$name-" >"$work/$name.log" 2>&1
  echo $? >"$work/$name.status"
}

jobs=$(nproc 2>/dev/null || echo 1)
names=()
shopt -s nullglob
for binary in "$build"/bin/fuzz_*; do
  name=${binary##*/fuzz_}
  names+=("$name")
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  echo "== fuzz_$name for ${seconds}s"
  run_one "$name" "$binary" &
done
wait

passed=0
failed=0
for name in "${names[@]}"; do
  status=$(cat "$work/$name.status")
  echo "== fuzz_$name: status $status"
  grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/$name.log"
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    tail -n 40 "$work/$name.log"
    for input in "$findings/$name-"*; do
      echo "input $input (base64):"
      base64 "$input"
    done
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
