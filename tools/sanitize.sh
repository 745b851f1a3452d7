#!/usr/bin/env bash
# The chat's tests without windows under AddressSanitizer and
# UndefinedBehaviorSanitizer, with the end-to-end suites of lanyx-cli copies
# in network namespaces (built only here: CI runs them this once), and the
# tests of its threads (the receiver's queue, the transfers, the history's
# writer) under ThreadSanitizer, each in a build folder of its own. Every
# finding ends the program that made it, so no test passes over one.
#
#   tools/sanitize.sh [asan|tsan|all]   (default: all)
#
# Build folders: build-asan and build-tsan (GCC, -O1 with line tables only:
# half the compile time of -O2 -g, and every report still names its lines).
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-all}

# Tests that start the command-line copies start the sanitized ones too.
asan_targets=(lanyx_core_tests lanyx_net_tests lanyx_adapters_tests lanyx_history_tests
  lanyx_transfer_tests lanyx_cli_tests lanyx_cli_history_tests lanyx_sharedchat_tests
  lanyx_e2e_tests lanyx_forger_e2e_tests lanyx_history_e2e_tests lanyx_relay_tests lanyx_relay_e2e_tests)
tsan_targets=(lanyx_adapters_tests lanyx_transfer_tests lanyx_history_tests)

run() {
  local dir=$1 sanitize=$2 leave_out=$3
  shift 3
  # The designer has no threads of its own and its tests want windows: left out.
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE="$sanitize" -DBUILD_TAVISHFENNIC=OFF \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DLANYX_E2E_TESTS=ON >/dev/null
  cmake --build "$dir" --target "$@"
  # Targets not built here are listed by CTest as *_NOT_BUILT: left out.
  ctest --test-dir "$dir" --output-on-failure -j2 -E "_NOT_BUILT\$$leave_out"
}

# Under TSan, the tests where the receiver thread hands its news to the
# window thread through Qt's event queue (Receiver.*, with a real socket)
# and the signature checks handed back through it (QtSignatureChecks.*)
# are left out: Debian's Qt is not built with the sanitizer, so the lock
# of that queue is invisible to it and every hand-over reads as a race on
# the call object Qt allocated. The queue between the threads
# (ReceiveQueue.*, two threads on our own lock) and the transfers run.
tsan_leave_out='|^Receiver\.|^QtSignatureChecks\.'

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}

case "$what" in
  asan) run build-asan address,undefined "" "${asan_targets[@]}" ;;
  tsan) run build-tsan thread "$tsan_leave_out" "${tsan_targets[@]}" ;;
  all)
    run build-asan address,undefined "" "${asan_targets[@]}"
    run build-tsan thread "$tsan_leave_out" "${tsan_targets[@]}"
    ;;
  *)
    echo "usage: $0 [asan|tsan|all]" >&2
    exit 2
    ;;
esac
