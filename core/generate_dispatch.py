#!/usr/bin/env python3
"""Writes the instruction loop's dispatch tables and its regular opcodes' code.

The opcode list is one rule per opcode of each of the four tables (unprefixed, after DD/FD, after
CB, after DD CB), below: an opcode either follows a pattern whose code is written here (LD r,r',
the ALU group on registers, and after DD/FD their forms on the index register's halves or the byte
at index + d with INC, DEC and LD r,n on those; every CB opcode, the DD CB forms, the free forms of
the conditional branches), or has its own label in core/decode_main.h, opNN or xxNN, which this
script finds there. An opcode with neither, or with both, stops the build. Costs come from
core/tables.h by name.

The operands are data: each register field's read and write, as the unprefixed code names them
(OPERAND_READ, OPERAND_WRITE) and as DD/FD turn them (INDEXED_HALVES, INDEXED_MEMORY).

Usage: generate_dispatch.py DECODE_MAIN_H OUT_DIR
writes OUT_DIR/dispatch_tables.inc and the labels' code, each file included where decode_main.h
has its other labels of the same kind: load_alu_labels.inc, indexed_register_labels.inc,
indexed_memory_labels.inc, indexed_bit_labels.inc and regular_labels.inc.
"""
import re
import sys

REGISTERS = ["B", "C", "D", "E", "H", "L", "(HL)", "A"]
ALU = ["ADD", "ADC", "SUB", "SBC", "AND", "XOR", "OR", "CP"]
ALU_SHOWN = ["ADD A,", "ADC A,", "SUB ", "SBC A,", "AND ", "XOR ", "OR ", "CP "]
ROTATES = ["RLC", "RRC", "RL", "RR", "SLA", "SRA", "SLL", "SRL"]
BIT_GROUPS = ["BIT", "RES", "SET"]
XXCB_LABELS = ["Rotate", "Bit", "Reset", "Set"]


# Register field r, 0-7 (B C D E H L (HL) A), in the unprefixed code.
OPERAND_READ = [f"readOperand<{r}>(cpu)" for r in range(8)]
OPERAND_WRITE = [f"writeOperand<{r}>(cpu, {{}})" for r in range(8)]
# After DD/FD, in an instruction without (HL): H and L are the index register's halves, whose
# write goes back to IX or IY (NEXT_AFTER_INDEX_WRITE).
INDEXED_HALVES = {
    4: ("IXH", "highByte(index)", "setHighByte(index, {})"),
    5: ("IXL", "lowByte(index)", "setLowByte(index, {})"),
}
# In one with (HL): the byte at index + d, and H and L stay the real ones. The address is fetched
# before any further operand byte (LD (IX+d),n).
INDEXED_MEMORY = {
    6: ("(IX+d)", "cpu.bus.read(address)", "cpu.bus.write(address, {})"),
}
INDEXED_ADDRESS = "const uint16_t address = indexedAddress(cpu, index);"
# INC r, DEC r and LD r,n: opcode base + 8 r.
UNARY = [(0x04, "INC", "inc8(cpu, {})"), (0x05, "DEC", "dec8(cpu, {})"), (0x06, "LD", "fetchByte(cpu)")]


def is_ld_register(op):
    return 0x40 <= op <= 0x7F and op != 0x76


def is_alu_register(op):
    return 0x80 <= op <= 0xBF


def generated_unprefixed(op):
    """The code of an unprefixed opcode that follows a pattern, with its mnemonic; None otherwise."""
    if is_ld_register(op):
        d, s = (op >> 3) & 7, op & 7
        return f"LD {REGISTERS[d]},{REGISTERS[s]}", f"writeOperand<{d}>(cpu, readOperand<{s}>(cpu));"
    if is_alu_register(op):
        a, r = (op >> 3) & 7, op & 7
        return f"{ALU_SHOWN[a]}{REGISTERS[r]}", f"alu8(cpu, ALU_{ALU[a]}, readOperand<{r}>(cpu));"
    return None


def indexed_fields(op):
    """The register fields an indexed form of op turns, or None when DD/FD leave op as it is."""
    if is_ld_register(op):
        return [(op >> 3) & 7, op & 7]
    if is_alu_register(op):
        return [op & 7]
    for base, _, _ in UNARY:
        if op & 0xC7 == base:
            return [(op >> 3) & 7]
    return None


def generated_indexed(op):
    """The statements of a DD/FD opcode that follows a pattern, with its mnemonic and whether it
    writes the index register; None otherwise."""
    fields = indexed_fields(op)
    if fields is None:
        return None
    turned = INDEXED_MEMORY if 6 in fields else INDEXED_HALVES
    if not any(r in turned for r in fields):
        return None
    name = lambda r: turned[r][0] if r in turned else REGISTERS[r]
    read = lambda r: turned[r][1] if r in turned else OPERAND_READ[r]
    write = lambda r, v: (turned[r][2] if r in turned else OPERAND_WRITE[r]).format(v)
    writes_index = False
    if is_ld_register(op):
        d, s = fields
        mnemonic = f"LD {name(d)},{name(s)}"
        code = [] if d == s else [write(d, read(s)) + ";"]
        writes_index = d != s and d in INDEXED_HALVES and turned is INDEXED_HALVES
    elif is_alu_register(op):
        a, r = (op >> 3) & 7, fields[0]
        mnemonic = f"{ALU_SHOWN[a]}{name(r)}"
        code = [f"alu8(cpu, ALU_{ALU[a]}, {read(r)});"]
    else:
        r = fields[0]
        shown, value = next((shown, value) for base, shown, value in UNARY if op & 0xC7 == base)
        mnemonic = f"{shown} {name(r)}" + (",n" if shown == "LD" else "")
        code = [write(r, value.format(read(r))) + ";"]
        writes_index = turned is INDEXED_HALVES
    if turned is INDEXED_MEMORY:
        code = [INDEXED_ADDRESS] + code
    return mnemonic, code, writes_index


def cb_mnemonic(op):
    group, y, r = op >> 6, (op >> 3) & 7, op & 7
    if group == 0:
        return f"{ROTATES[y]} {REGISTERS[r]}"
    return f"{BIT_GROUPS[group - 1]} {y},{REGISTERS[r]}"


# The conditional branches that a DD or FD in front runs at no cost: label stem and condition.
def free_form(op):
    if op in (0x20, 0x28, 0x30, 0x38):
        return f"freeJR{(op >> 3) & 3}"
    if op & 0xC7 == 0xC0:
        return f"freeRET{(op >> 3) & 7}"
    if op & 0xC7 == 0xC4:
        return f"freeCALL{(op >> 3) & 7}"
    return None


def xxcb_label(op):
    group, y, r = op >> 6, (op >> 3) & 7, op & 7
    if group == 1 or r == 6:
        return f"xxcb{XXCB_LABELS[group]}{y}"
    return "xxcbNothing"


def hand_labels(source):
    return set(re.findall(r"^((?:op|xx)[0-9A-F]{2})\s*:", source, re.MULTILINE))


def label_for(prefix, op, hand, generated):
    name = f"{prefix}{op:02X}"
    if generated and name in hand:
        sys.exit(f"generate_dispatch.py: {name} is both generated and written in decode_main.h")
    if not generated and name not in hand:
        sys.exit(f"generate_dispatch.py: no code for {name} in decode_main.h")
    return name


def table(name, entries, comment):
    lines = [f"    // {comment}", f"    static const Entry {name}[256] = {{"]
    lines += [f"        {{&&{label}, {cost}}}," for label, cost in entries]
    lines.append("    };")
    return "\n".join(lines)


def main():
    decode_main, out_dir = sys.argv[1:3]
    with open(decode_main, encoding="utf-8") as f:
        hand = hand_labels(f.read())

    unprefixed = []
    for op in range(256):
        label = label_for("op", op, hand, generated_unprefixed(op) is not None)
        unprefixed.append((label, f"CyclesMain[0x{op:02X}]"))

    indexed = []
    for op in range(256):
        if op in (0xDD, 0xFD):
            indexed.append(("xxPrefix", f"CyclesXX[0x{op:02X}]"))
        elif f"xx{op:02X}" in hand or generated_indexed(op):
            label = label_for("xx", op, hand, generated_indexed(op) is not None)
            indexed.append((label, f"CyclesXX[0x{op:02X}]"))
        elif free_form(op):
            indexed.append((free_form(op), "0"))
        else:
            indexed.append((unprefixed[op][0], "0"))

    bit_ops = [(f"cb{op:02X}", f"CyclesCB[0x{op:02X}]") for op in range(256)]
    indexed_bit_ops = [(xxcb_label(op), f"CyclesXXCB[0x{op:02X}]") for op in range(256)]

    with open(f"{out_dir}/dispatch_tables.inc.new", "w", encoding="utf-8") as f:
        f.write("// Generated by core/generate_dispatch.py from core/decode_main.h; do not edit.\n")
        f.write(table("unprefixed", unprefixed, "The unprefixed opcodes, with their CyclesMain costs.") + "\n")
        f.write(table("indexed", indexed,
                      "After DD or FD: the opcodes that name HL, H, L or the byte at HL, with their "
                      "CyclesXX costs; every other opcode runs its unprefixed code at no cost (its "
                      "conditional forms through the free* labels, which charge nothing for a taken "
                      "branch either).") + "\n")
        f.write(table("bitOps", bit_ops, "After CB, with the CyclesCB costs.") + "\n")
        f.write(table("indexedBitOps", indexed_bit_ops,
                      "After DD CB d, with the CyclesXXCB costs.") + "\n")

    def write(name, lines):
        with open(f"{out_dir}/{name}.new", "w", encoding="utf-8") as f:
            f.write("// Generated by core/generate_dispatch.py; do not edit.\n" + "\n".join(lines) + "\n")

    out = ["// LD r,r' and the ALU group on registers."]
    for op in range(256):
        code = generated_unprefixed(op)
        if code:
            out += [f"op{op:02X}: // {code[0]}", f"    {code[1]}", "    NEXT_INSTRUCTION;"]
    write("load_alu_labels.inc", out)

    def indexed_labels(memory):
        out = []
        for op in range(256):
            code = generated_indexed(op)
            if code and (code[1][:1] == [INDEXED_ADDRESS]) == memory:
                mnemonic, body, writes_index = code
                next_step = "NEXT_AFTER_INDEX_WRITE" if writes_index else "NEXT_INSTRUCTION"
                statements = [f"    {statement}" for statement in body]
                if memory:
                    out += [f"xx{op:02X} : {{ // {mnemonic}"] + statements + ["}", f"    {next_step};"]
                else:
                    out += [f"xx{op:02X}: // {mnemonic}"] + statements + [f"    {next_step};"]
        return out

    write("indexed_register_labels.inc",
          ["// After DD/FD: INC, DEC, LD r,n, LD r,r' and the ALU group on the index register's halves."]
          + indexed_labels(False))
    write("indexed_memory_labels.inc",
          ["// After DD/FD: the same on the byte at index + d, H and L staying the real ones."]
          + indexed_labels(True))
    def labels(stem, count, code):
        return [line for n in range(count) for line in (f"{stem}{n}:", f"    {code(n)};", "    NEXT_INSTRUCTION;")]

    out = ["// DD CB d op on the byte at the operand address `index`."]
    out += labels("xxcbRotate", 8, lambda y: f"rotateInPlace(cpu, index, {y})")
    out += labels("xxcbBit", 8, lambda y: f"bitTest(cpu, {y}, cpu.bus.read(index))")
    out += labels("xxcbReset", 8, lambda y: f"resetBit(cpu, index, {y})")
    out += labels("xxcbSet", 8, lambda y: f"setBit(cpu, index, {y})")
    write("indexed_bit_labels.inc", out)
    out = ["// CB: the 256 rotate, shift and bit instructions."]
    for op in range(256):
        out += [f"cb{op:02X}: // {cb_mnemonic(op)}", f"    cbInstruction<0x{op:02X}>(cpu);", "    NEXT_INSTRUCTION;"]
    out.append("// The conditional branches after DD or FD: no cost for a taken branch either.")
    out += labels("freeJR", 4, lambda cc: f"jumpRelativeIf(cpu, false, {cc})")
    out += labels("freeRET", 8, lambda cc: f"returnIf(cpu, false, {cc})")
    out += labels("freeCALL", 8, lambda cc: f"callIf(cpu, false, {cc})")
    write("regular_labels.inc", out)


if __name__ == "__main__":
    main()
