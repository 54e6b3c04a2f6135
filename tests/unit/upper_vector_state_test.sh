#!/usr/bin/env bash
# No code of the program leaves the upper halves of the vector registers
# dirty at a call, a return or a jump out of a function: the AVX2 row
# kernels clear them before the SSE2 tail and before they return. Read from
# the program's own disassembly, so whatever the compiler did is checked.
#   upper_vector_state_test.sh PROGRAM [OBJDUMP]
source "$(dirname "$0")/../lib/prelude.sh"
program=$1
objdump=${2:-objdump}

begin_checks
"$objdump" -d --no-show-raw-insn -C "$program" >"$work/disassembly"
rc=0
python3 "$repo/tests/lib/upper_vector_state.py" "$work/disassembly" >"$work/report" || rc=$?
cat "$work/report"
case $rc in
  0) ;;
  2) fail "no function of $program uses 256-bit registers: the AVX2 kernels were not found" ;;
  *) fail "$program leaves the upper vector state dirty (see the lines above)" ;;
esac
grep -q 'Avx2' "$work/report" || fail "the AVX2 kernels are not among the functions checked"
finish_checks "upper vector state"
