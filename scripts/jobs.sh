# The graph of jobs that scripts/test runs: layers made of jobs, each job a
# command that starts once what it needs has passed and its groups have
# room, side by side with the others; the summary gives each layer's verdict
# and wall time. Sourced by scripts/test, whose globals it shares.

# The layers, in the summary's order: a short name, a title and the runners
# (jobs) that make the layer up.
declare -a layers
declare -A title layer_jobs
# The jobs, in the order in which they are started as their turn comes: what
# they need to have passed first, the groups whose room they take, the
# command (evaluated in a subshell) and the layer they belong to (none for
# the builds and the Wine prefixes the layers share).
declare -a jobs
declare -A command needs groups layer_of

add_layer() {
  layers+=("$1")
  title[$1]=$2
  layer_jobs[$1]=""
}

# add_job JOB LAYER NEEDS GROUPS COMMAND...
add_job() {
  local job=$1 layer=$2
  jobs+=("$job")
  needs[$job]=$3
  groups[$job]=$4
  layer_of[$job]=$layer
  shift 4
  printf -v 'command[$job]' '%q ' "$@"
  [ -z "$layer" ] || layer_jobs[$layer]+="$job "
}

# Marks the jobs wanted, with what they need in turn.
declare -A wanted
want() {
  local job
  for job in "$@"; do
    [ -z "${wanted[$job]:-}" ] || continue
    wanted[$job]=yes
    # shellcheck disable=SC2086
    want ${needs[$job]}
  done
}

# Each job's state (running, pass, FAIL), its start and end, the job of
# each running process, and the room left in each group.
declare -A state started ended job_of room

# Microseconds since the epoch.
now() { echo "${EPOCHREALTIME/./}"; }

# A span of microseconds as minutes and seconds.
span() {
  local s=$((($1 + 500000) / 1000000))
  printf '%dm%02ds' $((s / 60)) $((s % 60))
}

# Why the job cannot start yet ("wait"), or must fail ("failed NEED"); empty
# when it can. The Wine runners also wait until every Windows build and Wine
# prefix that the run wants is over: a build running beside them at the same
# priority would slow both down, and the end-to-end runners, the most, need
# both builds; and were one Wine's prefix ready first, its runners would take
# every room, whichever Wine's runners are the longest.
blocked() {
  local need group
  for need in ${needs[$1]}; do
    case ${state[$need]:-} in
      pass) ;;
      FAIL) echo "failed $need"; return ;;
      *) echo wait; return ;;
    esac
  done
  if [[ " ${groups[$1]} " == *" wine "* ]]; then
    for need in build-win32 build-win64 "${prefix_jobs[@]}"; do
      if [ -n "${wanted[$need]:-}" ] && [[ ${state[$need]:-} != pass && ${state[$need]:-} != FAIL ]]; then
        echo wait
        return
      fi
    done
  fi
  for group in ${groups[$1]}; do
    [ "${room[$group]:-1}" -gt 0 ] || { echo wait; return; }
  done
}

start() {
  local job=$1 group
  for group in ${groups[$job]}; do room[$group]=$((${room[$group]:-1} - 1)); done
  state[$job]=running
  started[$job]=$(now)
  (eval "${command[$job]}") >"$logs/$job.log" 2>&1 </dev/null &
  job_of[$!]=$job
  running=$((running + 1))
}

# Records a job's end, says so, and shows a layer whose jobs are all over.
finish() {
  local job=$1 verdict=$2 group layer=${layer_of[$1]} other
  for group in ${groups[$job]}; do room[$group]=$((${room[$group]:-1} + 1)); done
  state[$job]=$verdict
  ended[$job]=$(now)
  printf '[%s] %s %s (%s)\n' "$(span $((${ended[$job]} - ${run_started/./})))" "$job" "$verdict" \
    "$(span $((${ended[$job]} - ${started[$job]:-${ended[$job]}})))"
  if [ -z "$layer" ]; then
    [ "$verdict" = pass ] || cat "$logs/$job.log"
    return
  fi
  for other in ${layer_jobs[$layer]}; do
    [[ ${state[$other]:-} == pass || ${state[$other]:-} == FAIL ]] || return 0
  done
  show "$layer"
}

declare -A layer_verdict layer_time
show() {
  local layer=$1 job first="" last=0 result=pass
  echo "== ${title[$layer]}"
  for job in ${layer_jobs[$layer]}; do
    [ "$job" = "$layer" ] || echo "-- ${job#"$layer".}"
    cat "$logs/$job.log"
    [ "${state[$job]}" = pass ] || result=FAIL
    if [ -n "${started[$job]:-}" ] && { [ -z "$first" ] || [ "${started[$job]}" -lt "$first" ]; }; then
      first=${started[$job]}
    fi
    [ "${ended[$job]}" -le "$last" ] || last=${ended[$job]}
  done
  layer_verdict[$layer]=$result
  layer_time[$layer]=$(span $((last - ${first:-$last})))
  echo "== ${title[$layer]}: $result in ${layer_time[$layer]}"
}

stop_all() {
  local pid signal=INT
  # A run started with interrupts ignored (in the background, under nohup)
  # passed that on to its jobs, which are ended instead.
  if (((0x$(awk '/^SigIgn/ { print $2 }' /proc/$$/status) & 2) != 0)); then signal=TERM; fi
  for pid in "${!job_of[@]}"; do kill -"$signal" -- "-$pid" 2>/dev/null; done
  wait
  exit "$1"
}

# Runs the wanted jobs, side by side as they may. A job starts once what it
# needs has passed and each of its groups has room: "wine", the Wine
# runners, up to wine_slots; any other group, one at a time. A job whose
# needs failed fails unrun.
run_jobs() {
  logs=build/test-logs
  rm -rf "$logs"
  mkdir -p "$logs"

  # The Wine runners start longest first, by how long each took last time, so
  # that a long one does not start last; those not run before start first, in
  # the order above. The durations are the machine's, as the compiler cache
  # is, so that a new clone starts in a good order too; a machine that has
  # run no tests yet, as a fresh CI machine, starts from those of a
  # development machine (scripts/test-durations), or its longest runners
  # would start last.
  durations=${XDG_CACHE_HOME:-$HOME/.cache}/veltrani/test-durations
  mkdir -p "$(dirname "$durations")"
  declare -A took
  for file in scripts/test-durations "$durations"; do
    [ -f "$file" ] || continue
    while read -r job seconds; do took[$job]=$seconds; done <"$file"
  done
  mapfile -t jobs < <(
    for i in "${!jobs[@]}"; do
      job=${jobs[$i]}
      if [[ " ${groups[$job]} " == *" wine "* ]]; then
        echo "1 $((100000 - ${took[$job]:-100000})) $i $job"
      else
        echo "0 0 $i $job"
      fi
    done | sort -k1,1n -k2,2n -k3,3n | cut -d' ' -f4)
  room[wine]=$wine_slots
  running=0

  # Each job runs in a process group of its own, so that an interrupt reaches
  # the job's whole tree, as it would in the foreground.
  set -m
  trap 'stop_all 130' INT
  trap 'stop_all 143' TERM

  while :; do
    for job in "${jobs[@]}"; do
      [ -n "${wanted[$job]:-}" ] && [ -z "${state[$job]:-}" ] || continue
      why=$(blocked "$job")
      case $why in
        "") start "$job" ;;
        failed*)
          echo "not run: ${why#failed } failed" >"$logs/$job.log"
          finish "$job" FAIL ;;
      esac
    done
    ((running)) || break
    pid=""
    wait -n -p pid
    code=$?
    [ -n "$pid" ] || continue
    job=${job_of[$pid]}
    unset "job_of[$pid]"
    running=$((running - 1))
    if [ "$code" = 0 ]; then finish "$job" pass; else finish "$job" FAIL; fi
  done
  set +m

  for job in "${jobs[@]}"; do
    [ -z "${started[$job]:-}" ] || took[$job]=$(((${ended[$job]} - ${started[$job]}) / 1000000))
  done
  for job in "${!took[@]}"; do echo "$job ${took[$job]}"; done >"$durations.$$"
  mv "$durations.$$" "$durations"
}

# Prints each chosen layer's verdict and wall time, the run's, and what to
# run again; fails when a layer or a build failed.
summarise() {
  echo "== summary"
  passed=0
  failed=0
  width=0
  for layer in "${selected[@]}"; do
    if [ "${#title[$layer]}" -gt "$width" ]; then width=${#title[$layer]}; fi
  done
  again=()
  for layer in "${selected[@]}"; do
    printf '%-*s %-4s %s\n' "$width" "${title[$layer]}" "${layer_verdict[$layer]}" \
      "${layer_time[$layer]}"
    if [ "${layer_verdict[$layer]}" = pass ]; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
      again+=("$layer")
    fi
  done
  # A build that failed fails the run even where no chosen layer needed it.
  unbuilt=0
  for job in "${jobs[@]}"; do
    if [ -z "${layer_of[$job]}" ] && [ "${state[$job]:-}" = FAIL ]; then
      notes+=("$job failed: its output is above and in $logs/$job.log")
      unbuilt=1
    fi
  done
  read -r load1 load5 load15 _ </proc/loadavg
  echo "wall time: $(span $(($(now) - ${run_started/./}))) (load average at the end: $load1 over 1 min, $load5 over 5, $load15 over 15)"
  echo "layers: $passed passed, $failed failed"
  for note in "${notes[@]}"; do echo "note: $note"; done
  ((${#again[@]} == 0)) || echo "again: scripts/test ${again[*]}"
  [ "$failed" -eq 0 ] && [ "$unbuilt" -eq 0 ]
}
