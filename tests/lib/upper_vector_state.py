#!/usr/bin/env python3
"""Finds code that leaves the upper halves of the vector registers dirty.

An instruction on a 256-bit (ymm) or 512-bit (zmm) register leaves the
upper halves of the vector registers in use until a vzeroupper or
vzeroall. Code without the VEX encoding that runs meanwhile (the SSE
instructions of a caller, a callee or the C library) waits on them, or on
some processors (AMD's Zen among them) merges them into every result:
several times slower. So the ABI wants them clean at every call and
return, and this walks each function of a program's disassembly
(objdump -d, AT&T syntax) along its jumps, from a clean entry, and lists
every call, return or jump out of the function that some path reaches with
them dirty.

    upper_vector_state.py DISASSEMBLY

Prints one line per such place and the functions that use wide registers;
exits 1 if there is any place, 2 if no function uses them at all (then the
check proves nothing: the kernels were not found).
"""
import re
import sys

FUNCTION = re.compile(r"^([0-9a-f]+) <(.*)>:$")
INSTRUCTION = re.compile(r"^\s*([0-9a-f]+):\s+(\S+)\s*(.*)$")
TARGET = re.compile(r"^([0-9a-f]+)(?:\s+<.*>)?$")
WIDE = re.compile(r"%[yz]mm\d+")


def functions(lines):
    name, body = None, []
    for line in lines:
        m = FUNCTION.match(line)
        if m:
            if name is not None:
                yield name, body
            name, body = m.group(2), []
            continue
        m = INSTRUCTION.match(line)
        if m and name is not None:
            body.append((int(m.group(1), 16), m.group(2), m.group(3)))
    if name is not None:
        yield name, body


def leaks(body):
    """The instructions that leave the function with the upper state dirty."""
    at = {address: i for i, (address, _, _) in enumerate(body)}
    found = []
    seen = set()
    work = [(0, False)]
    while work:
        i, dirty = work.pop()
        while i < len(body) and (i, dirty) not in seen:
            seen.add((i, dirty))
            address, mnemonic, operands = body[i]
            if mnemonic in ("vzeroupper", "vzeroall"):
                dirty = False
            elif WIDE.search(operands):
                dirty = True
            target = TARGET.match(operands)
            inside = target is not None and int(target.group(1), 16) in at
            if mnemonic.startswith("ret") or mnemonic.startswith("call"):
                if dirty:
                    found.append((address, mnemonic, operands))
                if mnemonic.startswith("ret"):
                    break
            elif mnemonic.startswith("j"):
                if not inside:
                    # A tail call or a jump through a table: it leaves.
                    if dirty:
                        found.append((address, mnemonic, operands))
                    if mnemonic == "jmp":
                        break
                else:
                    work.append((at[int(target.group(1), 16)], dirty))
                    if mnemonic == "jmp":
                        break
            elif mnemonic in ("ud2", "hlt"):
                break
            i += 1
    return found


def main():
    with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
        lines = f.read().splitlines()
    users, bad = [], 0
    for name, body in functions(lines):
        if not any(WIDE.search(operands) for _, _, operands in body):
            continue
        users.append(name)
        for address, mnemonic, operands in leaks(body):
            print(f"dirty upper state at {address:x} ({mnemonic} {operands}) in {name}")
            bad += 1
    print(f"{len(users)} functions use 256-bit registers:")
    for name in users:
        print(f"  {name}")
    if not users:
        return 2
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
