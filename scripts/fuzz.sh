#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each in turn for SECONDS (default 60),
# then prints executions per second and coverage per target.
#
# Each target starts from its checked-in seeds in fuzz/corpus/<target>/ and
# from what earlier runs found, kept in build-fuzz/corpus/<target>/ (the
# checked-in seeds are never written). An input that crashes, hangs or
# exhausts memory is saved in build-fuzz/findings/ and makes the script fail;
# once the fault is fixed, copy that input into fuzz/corpus/<target>/ so that
# ./test.sh replays it from then on.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/fuzz.sh [SECONDS]   (SECONDS per target, a whole number; default 60)" >&2
  exit 2
fi

hv_install_packages "${HV_BUILD_PACKAGES[@]}" clang libclang-rt-dev
if ! hv_have_libfuzzer; then
  echo "clang cannot link libFuzzer programs here (libclang-rt-dev missing?)." >&2
  exit 1
fi
hv_fuzz_build

targets=()
for dir in "$HV_ROOT"/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done

summary=()
failed=()
for target in "${targets[@]}"; do
  work="$HV_FUZZ_BUILD/corpus/$target"
  findings="$HV_FUZZ_BUILD/findings"
  log="$HV_FUZZ_BUILD/fuzz-$target.log"
  mkdir -p "$work" "$findings"
  echo "== $target: ${seconds}s"
  status=0
  # An input slower than 10 s, or a process above 2 GiB, is a finding too.
  "$HV_FUZZ_BUILD/bin/${target}_fuzz" "$work" "$HV_ROOT/fuzz/corpus/$target" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/$target-" >"$log" 2>&1 || status=$?
  done_line="$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true)"
  [ -n "$done_line" ] || done_line="$(grep -E '^#[0-9]+[[:space:]]' "$log" | tail -n 1 || true)"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)"
  cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$done_line")"
  ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$done_line")"
  corp="$(sed -n 's/.* corp: \([^ ]*\).*/\1/p' <<<"$done_line")"
  if [ "$status" = 0 ]; then
    result=clean
  else
    result="FAILED (status $status; see $log)"
    failed+=("$target")
    grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error|artifact_prefix|Test unit written)' "$log" | head -n 5 >&2 || true
  fi
  line="$(printf '%-12s %10s exec/s %10s runs  cov %6s  ft %6s  corpus %-12s %s' \
    "$target" "${rate:-?}" "${runs:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "$result")"
  echo "$line"
  summary+=("$line")
done

echo
echo "== Summary (${seconds}s per target; cov: code edges reached, ft: coverage features)"
printf '%s\n' "${summary[@]}"
if [ "${#failed[@]}" -gt 0 ]; then
  echo "Findings in: ${failed[*]} (inputs in $HV_FUZZ_BUILD/findings/)" >&2
  exit 1
fi
