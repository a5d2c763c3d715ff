#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs one target or all of them.
#   fuzz/run.sh TARGET|all SECONDS
# Each target's corpus grows in build-fuzz/corpus/TARGET (seeded from fuzz/corpus/TARGET); crashes,
# leaks, time-outs and out-of-memory inputs land in build-fuzz/findings/TARGET/, the output in
# build-fuzz/logs/TARGET.log. MARV3_JOBS limits the build's jobs (3), MARV3_FUZZ_PARALLEL how many
# targets run at once (4).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-fuzz
targets=(stage_file stage_text record archive frame dds png jpeg radiance glb wav_scan loop_comments flac_music
         vorbis_music unscramble rules)

if [[ $# -ne 2 || ! $2 =~ ^[0-9]+$ ]]; then
  echo "usage: fuzz/run.sh TARGET|all SECONDS   (targets: ${targets[*]})" >&2
  exit 2
fi
if [[ $1 == all ]]; then
  chosen=("${targets[@]}")
elif [[ " ${targets[*]} " == *" $1 "* ]]; then
  chosen=("$1")
else
  echo "fuzz/run.sh: no target $1 (targets: ${targets[*]})" >&2
  exit 2
fi
seconds=$2

"$root/setup/setup.sh"
"$root/setup/setup.sh" "$root/setup/apt-packages-fuzz.txt"
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Release -DMARV3_FUZZ=ON -DMARV3_TESTS=OFF >/dev/null
ninja -C "$out" -j "${MARV3_JOBS:-3}" "${chosen[@]/#/fuzz_}"

run_one() {
  local t=$1
  mkdir -p "$out/corpus/$t" "$out/findings/$t" "$out/logs"
  "$out/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/findings/$t/" "$out/corpus/$t" "$root/fuzz/corpus/$t" >"$out/logs/$t.log" 2>&1 || true
}

running=0
for t in "${chosen[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if ((running >= ${MARV3_FUZZ_PARALLEL:-4})); then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

status=0
printf '%-14s %12s %8s %s\n' target executions corpus findings
for t in "${chosen[@]}"; do
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/logs/$t.log" | grep -o '[0-9]*$' || echo '?')
  units=$(ls "$out/corpus/$t" | wc -l)
  findings=$(ls "$out/findings/$t" | wc -l)
  ((findings == 0)) || status=1
  printf '%-14s %12s %8s %s\n' "$t" "${runs:-?}" "$units" "$findings"
done
exit $status
