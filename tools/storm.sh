#!/usr/bin/env bash
# Join storm on a simulated segment: lanyx-cli listens on one host (without
# the privilege to force a large receive buffer), lanyx-storm on another
# speaks for N newcomers at RATE a second (default 20000), checks that the
# node's presence follows the last newcomer and that a further one is
# answered, and this script counts how many newcomers the node listed.
# Needs root (network namespaces); nothing reaches the real network.
#   tools/storm.sh [BUILD_DIR] [N...]      e.g. tools/storm.sh build 1000 10000
#
# Alert storm at the desktop program, under a virtual display (Xvfb), as a
# user without the privilege to force a large receive buffer: a colleague
# is listed, then ALERTS public alerts (default 100000) from NAMES made-up
# names (default 5000) come at RATE a second (default 10000); AFTER_MS
# after the storm (default 1000) the colleague sends one alert. Prints how
# long its popup took to show (polled every 100 ms) and the program's
# resident size before, at the storm's end, when the popup showed and 10 s
# later (LANYX=path runs another build of the desktop program).
#   tools/storm.sh BUILD_DIR alerts [ALERTS [NAMES [RATE [AFTER_MS]]]]
#
# A keyed newcomer: lanyx-cli joins a segment where lanyx-storm speaks for N
# of our copies, each with keys and an address of its own, answering its
# join at once (spread over 2 s). Prints each second (up to WAIT_S, default
# 60) how many the newcomer listed and pinned, then the seconds until all
# were, conflicts, the newcomer's processor time and the datagrams it
# dropped (the kernel's and its receive queue's, from its log). LANYX_CLI=path
# runs another build's lanyx-cli.
#   tools/storm.sh BUILD_DIR keyed [N...]        e.g. tools/storm.sh build keyed 2000 10000 20000
set -euo pipefail
source "$(dirname "$0")/segment.sh"
BUILD=${1:-build}
shift || true
if [ "${1:-}" = alerts ]; then
  shift
  ALERTS=${1:-100000} NAMES=${2:-5000} ARATE=${3:-10000} AFTER=${4:-1000}
  DESK=${LANYX:-$BUILD/bin/lanyx}
  STORM=$BUILD/bin/lanyx-storm
  for p in "$DESK" "$STORM"; do
    [ -x "$p" ] || { echo "storm.sh: $p not built (cmake --build $BUILD)" >&2; exit 2; }
  done
  for t in Xvfb xwininfo; do command -v $t >/dev/null || { echo "storm.sh: $t missing" >&2; exit 2; }; done
  [ "$(id -u)" -eq 0 ] || { echo "storm.sh: needs root for network namespaces" >&2; exit 2; }
  P=lxas$$
  WORK=$(mktemp -d /tmp/lanyx-alert-storm-XXXXXX)
  DISPLAY_NUM=$((200 + $$ % 500))
  XVFB_PID= DESK_PID=
  cleanup() {
    [ -n "$DESK_PID" ] && kill "$DESK_PID" 2>/dev/null && wait "$DESK_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null || true
    drop_segment $P 2
    rm -rf "$WORK"
  }
  trap cleanup EXIT
  make_segment $P 10.77.0 2
  Xvfb :$DISPLAY_NUM -screen 0 1280x1024x24 -nolisten tcp > "$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  export DISPLAY=:$DISPLAY_NUM
  windows() { xwininfo -root -tree 2>/dev/null || true; }
  rss() { awk '/^VmRSS:/ {print $2}' /proc/"$DESK_PID"/status 2>/dev/null || echo gone; }
  for _ in $(seq 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
  mkdir -p "$WORK/node"
  ip netns exec ${P}h0 setpriv --bounding-set -net_admin env DISPLAY=$DISPLAY QT_QPA_PLATFORM=xcb \
    "$DESK" --dir "$WORK/node" --name node --probe-ms 1500 > "$WORK/node.out" 2> "$WORK/node.err" &
  DESK_PID=$!
  for _ in $(seq 150); do windows | grep -q '"Lanyx"' && break; sleep 0.1; done
  windows | grep -q '"Lanyx"' || { echo "storm.sh: the desktop program did not start" >&2; cat "$WORK/node.err" >&2; exit 1; }
  sleep 3
  echo "rss before kB	$(rss)"
  ip netns exec ${P}h1 "$STORM" --alerts "$ALERTS" --names "$NAMES" --rate "$ARATE" --real-after-ms "$AFTER" \
    --prefix spoof > "$WORK/storm.out" &
  STORM_PID=$!
  until grep -q '^storm ended at' "$WORK/storm.out" 2>/dev/null; do sleep 0.1; done
  echo "rss at the storm's end kB	$(rss)"
  wait $STORM_PID
  sent=$(date +%s%N)
  cat "$WORK/storm.out"
  shown=
  for _ in $(seq ${TIMEOUT_S:-120}0); do
    if windows | grep -q '"colleague'; then shown=$(date +%s%N); break; fi
    kill -0 "$DESK_PID" 2>/dev/null || break
    sleep 0.1
  done
  if [ -n "$shown" ]; then
    echo "real alert shown after ms	$(((shown - sent) / 1000000))"
    echo "rss when shown kB	$(rss)"
    sleep 10
    echo "rss 10 s later kB	$(rss)"
  elif kill -0 "$DESK_PID" 2>/dev/null; then
    echo "real alert shown after ms	not within ${TIMEOUT_S:-120} s"
    echo "rss then kB	$(rss)"
  else
    wait "$DESK_PID" && status=0 || status=$?
    DESK_PID=
    echo "the desktop program ended, status $status"
    tail -5 "$WORK/node.err"
  fi
  exit 0
fi
if [ "${1:-}" = keyed ]; then
  shift
  KSIZES=("$@")
  [ ${#KSIZES[@]} -gt 0 ] || KSIZES=(2000 10000)
  CLI=${LANYX_CLI:-$BUILD/bin/lanyx-cli}
  STORM=$BUILD/bin/lanyx-storm
  for p in "$CLI" "$STORM"; do
    [ -x "$p" ] || { echo "storm.sh: $p not built (cmake --build $BUILD --target lanyx-storm lanyx-cli)" >&2; exit 2; }
  done
  [ "$(id -u)" -eq 0 ] || { echo "storm.sh: needs root for network namespaces" >&2; exit 2; }
  P=lxks$$
  WORK=$(mktemp -d /tmp/lanyx-keyed-storm-XXXXXX)
  NODE_PID= STORM_PID=
  cleanup() {
    [ -n "$NODE_PID" ] && kill "$NODE_PID" 2>/dev/null && wait "$NODE_PID" 2>/dev/null || true
    [ -n "$STORM_PID" ] && kill "$STORM_PID" 2>/dev/null && wait "$STORM_PID" 2>/dev/null || true
    drop_segment $P 2
    rm -rf "$WORK"
  }
  trap cleanup EXIT
  for n in "${KSIZES[@]}"; do
    echo "== a keyed newcomer among $n keyed copies"
    make_segment $P 10.80.0 2
    # One subnet for the newcomer and every copy's address.
    for h in 0 1; do
      ip -n ${P}h$h addr del 10.80.0.$((h + 1))/24 dev eth0
      ip -n ${P}h$h addr add 10.80.0.$((h + 1))/16 dev eth0
    done
    "$STORM" --keyed "$n" --first 10.80.1.1 --addresses > "$WORK/addresses"
    sed 's|.*|addr add &/16 dev eth0|' "$WORK/addresses" | ip -n ${P}h1 -batch -
    # The newcomer's challenges go to every copy's address: known beforehand,
    # not asked for one by one (the neighbour table holds a thousand or so).
    mac=$(ip -n ${P}h1 -o link show eth0 | grep -o 'link/ether [^ ]*' | cut -d' ' -f2)
    sed "s|.*|neigh replace & lladdr $mac dev eth0 nud permanent|" "$WORK/addresses" | ip -n ${P}h0 -batch -
    rm -rf "$WORK/node" && mkdir -p "$WORK/node"
    ip netns exec ${P}h1 "$STORM" --keyed "$n" --first 10.80.1.1 --node newcomer --timeout-ms $((${WAIT_S:-60} * 1000)) \
      > "$WORK/storm.out" 2> "$WORK/storm.err" &
    STORM_PID=$!
    for _ in $(seq 600); do grep -q '^copies ready' "$WORK/storm.out" 2>/dev/null && break; sleep 0.1; done
    ip netns exec ${P}h0 setpriv --bounding-set -net_admin "$CLI" --dir "$WORK/node" --name newcomer --probe-ms 1500 listen \
      > "$WORK/node.out" 2> "$WORK/node.err" &
    NODE_PID=$!
    for _ in $(seq 200); do grep -q '^answering at' "$WORK/storm.out" 2>/dev/null && break; sleep 0.1; done
    start=$(date +%s%N)
    all=
    for s in $(seq ${WAIT_S:-60}); do
      sleep 1
      listed=$(grep -c "^join	k[0-9]" "$WORK/node.out" || true)
      pinned=$(grep -c "^key	k[0-9]" "$WORK/node/KnownKeys.txt" 2>/dev/null || true)
      echo "$s s	listed $listed	pinned $pinned"
      if [ "$listed" -ge "$n" ] && [ "$pinned" -ge "$n" ]; then all=$(( ($(date +%s%N) - start) / 1000000 )); break; fi
    done
    read -r ut st < <(awk '{print $14, $15}' /proc/$NODE_PID/stat)
    echo "all listed and pinned after ms	${all:-not within ${WAIT_S:-60} s}"
    echo "newcomer's processor s	$(awk -v t=$((ut + st)) -v hz="$(getconf CLK_TCK)" 'BEGIN {printf "%.2f", t / hz}')"
    kill "$NODE_PID"; wait "$NODE_PID" 2>/dev/null || true; NODE_PID=
    kill "$STORM_PID" 2>/dev/null; wait "$STORM_PID" 2>/dev/null || true; STORM_PID=
    echo "pinned at the end	$(grep -c "^key	k[0-9]" "$WORK/node/KnownKeys.txt" 2>/dev/null || true)"
    echo "conflicts	$(grep -c 'heard from a copy without keys: not pinned' "$WORK/node/Log.txt" 2>/dev/null || true)"
    echo "waiting to be pinned said	$(grep -c 'waits to be pinned' "$WORK/node/Log.txt" 2>/dev/null || true)"
    echo "datagrams dropped	$(grep -o '[0-9]* in all' "$WORK/node/Log.txt" 2>/dev/null | tail -1 | cut -d' ' -f1)"
    drop_segment $P 2
  done
  exit 0
fi
SIZES=("$@")
[ ${#SIZES[@]} -gt 0 ] || SIZES=(1000 10000)
CLI=$BUILD/bin/lanyx-cli
STORM=$BUILD/bin/lanyx-storm
for p in "$CLI" "$STORM"; do
  [ -x "$p" ] || { echo "storm.sh: $p not built (cmake --build $BUILD --target lanyx-storm lanyx-cli)" >&2; exit 2; }
done
[ "$(id -u)" -eq 0 ] || { echo "storm.sh: needs root for network namespaces" >&2; exit 2; }

P=lxst$$
WORK=$(mktemp -d /tmp/lanyx-storm-XXXXXX)
NODE_PID=
cleanup() {
  [ -n "$NODE_PID" ] && kill "$NODE_PID" 2>/dev/null && wait "$NODE_PID" 2>/dev/null || true
  drop_segment $P 2
  rm -rf "$WORK"
}
trap cleanup EXIT

make_segment $P 10.78.0 2

mkdir -p "$WORK/node"
ip netns exec ${P}h0 setpriv --bounding-set -net_admin "$CLI" --dir "$WORK/node" --name node --probe-ms 1500 listen > "$WORK/node.out" 2> "$WORK/node.err" &
NODE_PID=$!
for _ in $(seq 100); do grep -q "^join	node	" "$WORK/node.out" 2>/dev/null && break; sleep 0.1; done
grep -q "^join	node	" "$WORK/node.out" || { echo "storm.sh: the node did not join" >&2; cat "$WORK/node.err" >&2; exit 1; }

for n in "${SIZES[@]}"; do
  echo "== join storm of $n newcomers"
  ip netns exec ${P}h1 "$STORM" --peers "$n" --node node --prefix "s${n}x" --rate "${RATE:-20000}" --no-leave || true
  sleep 1
  echo "listed	$(grep -c "^join	s${n}x[0-9]" "$WORK/node.out") of $n"
done
