// The instruction loop and the decoder of the 256 unprefixed opcodes, as one threaded
// interpreter: the code of every opcode ends with the checks of the frame loop and the fetch and
// dispatch of the next opcode (NEXT_INSTRUCTION), so each opcode byte costs one indirect jump, made
// from the place where the previous one ended, which the processor predicts far better than a
// single shared jump. The DD/FD, CB and DD CB opcodes are dispatched the same way; ED is a switch.
//
// The step charges the opcode's CyclesMain cost before its code runs; a prefix byte costs nothing
// there and hands the rest of the instruction to its decoder within the same step. A DD or FD
// prefix in front of an opcode that does not name HL runs that opcode's unprefixed code at no
// cost, and its conditional forms then charge nothing for a taken branch either.
#pragma once

#include <cstdint>
#include <utility>

#include "core/access.h"
#include "core/alu.h"
#include "core/decode_cb.h"
#include "core/decode_ed.h"
#include "core/decode_xxcb.h"
#include "core/flow.h"
#include "core/registers.h"
#include "core/running_cpu.h"
#include "core/tables.h"

enum class StepMode { One, Frame, CountedFrame };

// One instruction (the step of executeOne), or a frame's loop: steps while the budget is 0 or
// more, until ZERO_COST_STEP_LIMIT of them have charged nothing (see core/run.h) or the bus's
// stopBefore, where it has one, asks to stop before an instruction other than the first. steps is
// counted for CountedFrame only. (Its table of label addresses keeps it from being inlined.)
template <StepMode mode, class Bus> FrameSteps runInstructions(CpuState& record, Bus& bus, uint64_t* steps) {
    // Each opcode's code and its cost side by side, so that one lookup serves the dispatch.
    struct Entry {
        const void* code;
        int32_t cost;
    };
#include "core_generated/dispatch_tables.inc"
    // A frame on a bus with plain memory fetches each instruction's bytes from it, without calls;
    // an instruction anywhere else runs as a step of its own, out of line (oneStep, below). Every
    // call is a point that all the registers live across, and the fetches held most of the
    // loop's: without them the VZ machine's loop compiles about a tenth quicker, and its frame at
    // the open ROM's prompt runs a sixth quicker.
    constexpr bool plainFetches = mode != StepMode::One && PlainFetchBus<Bus>;
    RunningCpu<Bus, plainFetches> cpu = startRunning<plainFetches>(record, bus);
    const int32_t start = cpu.cycleBudget;
    int32_t zeroCostSteps = 0;
    uint16_t index = 0; // IX or IY while a DD or FD instruction runs
    bool onIY = false;
    bool stopped = false; // the bus's stopBefore ended the run

#define DISPATCH()                                                                                           \
    do {                                                                                                     \
        if constexpr (plainFetches)                                                                          \
            if (!cpu.bus.fetchesPlainly(cpu.PC)) [[unlikely]]                                                \
                goto oneStep;                                                                                \
        const Entry& entry = unprefixed[fetchOpcode(cpu)];                                                   \
        cpu.cycleBudget -= entry.cost;                                                                       \
        goto* entry.code;                                                                                    \
    } while (false)

#define NEXT_INSTRUCTION                                                                                     \
    do {                                                                                                     \
        if constexpr (mode == StepMode::One) goto done;                                                      \
        if constexpr (mode == StepMode::CountedFrame) ++*steps;                                              \
        if (cpu.cycleBudget < 0) goto done;                                                                  \
        if constexpr (requires { cpu.bus.stopBefore(cpu.PC); })                                              \
            if (cpu.bus.stopBefore(cpu.PC)) {                                                                \
                stopped = true;                                                                              \
                goto done;                                                                                   \
            }                                                                                                \
        DISPATCH();                                                                                          \
    } while (false)

#define NEXT_AFTER_INDEX_WRITE                                                                               \
    do {                                                                                                     \
        if (onIY)                                                                                            \
            cpu.IY = index;                                                                                  \
        else                                                                                                 \
            cpu.IX = index;                                                                                  \
        NEXT_INSTRUCTION;                                                                                    \
    } while (false)

    if (mode != StepMode::One && cpu.cycleBudget < 0) goto done;
    DISPATCH();

op00: // NOP
    NEXT_INSTRUCTION;
op01: // LD BC,nn
    cpu.BC = fetchWord(cpu);
    NEXT_INSTRUCTION;
op02: // LD (BC),A
    cpu.bus.write(cpu.BC, regA(cpu));
    NEXT_INSTRUCTION;
op03: // INC BC
    ++cpu.BC;
    NEXT_INSTRUCTION;
op04: // INC B
    writeOperand<0>(cpu, inc8(cpu, readOperand<0>(cpu)));
    NEXT_INSTRUCTION;
op05: // DEC B
    writeOperand<0>(cpu, dec8(cpu, readOperand<0>(cpu)));
    NEXT_INSTRUCTION;
op06: // LD B,n
    writeOperand<0>(cpu, fetchByte(cpu));
    NEXT_INSTRUCTION;
op07 : // RLCA
{
    const uint8_t a = regA(cpu);
    cpu.AF = static_cast<uint16_t>((a << 1 | a >> 7) << 8 | (regF(cpu) & FLAGS_SZ53PV) | a >> 7);
}
    NEXT_INSTRUCTION;
op08: // EX AF,AF'
    std::swap(cpu.AF, cpu.AF2);
    NEXT_INSTRUCTION;
op09: // ADD HL,BC
    cpu.HL = add16(cpu, cpu.HL, cpu.BC);
    NEXT_INSTRUCTION;
op0A: // LD A,(BC)
    setA(cpu, cpu.bus.read(cpu.BC));
    NEXT_INSTRUCTION;
op0B: // DEC BC
    --cpu.BC;
    NEXT_INSTRUCTION;
op0C: // INC C
    writeOperand<1>(cpu, inc8(cpu, readOperand<1>(cpu)));
    NEXT_INSTRUCTION;
op0D: // DEC C
    writeOperand<1>(cpu, dec8(cpu, readOperand<1>(cpu)));
    NEXT_INSTRUCTION;
op0E: // LD C,n
    writeOperand<1>(cpu, fetchByte(cpu));
    NEXT_INSTRUCTION;
op0F : // RRCA
{
    const uint8_t a = regA(cpu);
    cpu.AF = static_cast<uint16_t>((a >> 1 | a << 7) << 8 | (regF(cpu) & FLAGS_SZ53PV) | (a & 1));
}
    NEXT_INSTRUCTION;
op10 : // DJNZ e
{
    const uint8_t e = fetchByte(cpu);
    setHighByte(cpu.BC, static_cast<uint8_t>(highByte(cpu.BC) - 1));
    if (highByte(cpu.BC) != 0) jumpRelative(cpu, e);
}
    NEXT_INSTRUCTION;
op11: // LD DE,nn
    cpu.DE = fetchWord(cpu);
    NEXT_INSTRUCTION;
op12: // LD (DE),A
    cpu.bus.write(cpu.DE, regA(cpu));
    NEXT_INSTRUCTION;
op13: // INC DE
    ++cpu.DE;
    NEXT_INSTRUCTION;
op14: // INC D
    writeOperand<2>(cpu, inc8(cpu, readOperand<2>(cpu)));
    NEXT_INSTRUCTION;
op15: // DEC D
    writeOperand<2>(cpu, dec8(cpu, readOperand<2>(cpu)));
    NEXT_INSTRUCTION;
op16: // LD D,n
    writeOperand<2>(cpu, fetchByte(cpu));
    NEXT_INSTRUCTION;
op17 : // RLA
{
    const uint8_t a = regA(cpu), f = regF(cpu);
    cpu.AF = static_cast<uint16_t>((a << 1 | (f & FLAG_C)) << 8 | (f & FLAGS_SZ53PV) | a >> 7);
}
    NEXT_INSTRUCTION;
op18: // JR e
    jumpRelative(cpu, fetchByte(cpu));
    NEXT_INSTRUCTION;
op19: // ADD HL,DE
    cpu.HL = add16(cpu, cpu.HL, cpu.DE);
    NEXT_INSTRUCTION;
op1A: // LD A,(DE)
    setA(cpu, cpu.bus.read(cpu.DE));
    NEXT_INSTRUCTION;
op1B: // DEC DE
    --cpu.DE;
    NEXT_INSTRUCTION;
op1C: // INC E
    writeOperand<3>(cpu, inc8(cpu, readOperand<3>(cpu)));
    NEXT_INSTRUCTION;
op1D: // DEC E
    writeOperand<3>(cpu, dec8(cpu, readOperand<3>(cpu)));
    NEXT_INSTRUCTION;
op1E: // LD E,n
    writeOperand<3>(cpu, fetchByte(cpu));
    NEXT_INSTRUCTION;
op1F : // RRA
{
    const uint8_t a = regA(cpu), f = regF(cpu);
    cpu.AF = static_cast<uint16_t>((a >> 1 | (f & FLAG_C) << 7) << 8 | (f & FLAGS_SZ53PV) | (a & 1));
}
    NEXT_INSTRUCTION;
op20: // JR NZ,e
    jumpRelativeIf(cpu, true, 0);
    NEXT_INSTRUCTION;
op21: // LD HL,nn
    cpu.HL = fetchWord(cpu);
    NEXT_INSTRUCTION;
op22: // LD (nn),HL
    writeWord(cpu, fetchWord(cpu), cpu.HL);
    NEXT_INSTRUCTION;
op23: // INC HL
    ++cpu.HL;
    NEXT_INSTRUCTION;
op24: // INC H
    writeOperand<4>(cpu, inc8(cpu, readOperand<4>(cpu)));
    NEXT_INSTRUCTION;
op25: // DEC H
    writeOperand<4>(cpu, dec8(cpu, readOperand<4>(cpu)));
    NEXT_INSTRUCTION;
op26: // LD H,n
    writeOperand<4>(cpu, fetchByte(cpu));
    NEXT_INSTRUCTION;
op27: // DAA; the table index is A with C, H and N of the old F in bits 8, 9 and 10
    cpu.AF = DAATable[regA(cpu) | (regF(cpu) & FLAG_C) << 8 | (regF(cpu) & FLAG_H) << 5 |
                      (regF(cpu) & FLAG_N) << 9];
    NEXT_INSTRUCTION;
op28: // JR Z,e
    jumpRelativeIf(cpu, true, 1);
    NEXT_INSTRUCTION;
op29: // ADD HL,HL
    cpu.HL = add16(cpu, cpu.HL, cpu.HL);
    NEXT_INSTRUCTION;
op2A: // LD HL,(nn)
    cpu.HL = readWord(cpu, fetchWord(cpu));
    NEXT_INSTRUCTION;
op2B: // DEC HL
    --cpu.HL;
    NEXT_INSTRUCTION;
op2C: // INC L
    writeOperand<5>(cpu, inc8(cpu, readOperand<5>(cpu)));
    NEXT_INSTRUCTION;
op2D: // DEC L
    writeOperand<5>(cpu, dec8(cpu, readOperand<5>(cpu)));
    NEXT_INSTRUCTION;
op2E: // LD L,n
    writeOperand<5>(cpu, fetchByte(cpu));
    NEXT_INSTRUCTION;
op2F: // CPL
    cpu.AF = static_cast<uint16_t>((cpu.AF ^ 0xFF00) | FLAG_H | FLAG_N);
    NEXT_INSTRUCTION;
op30: // JR NC,e
    jumpRelativeIf(cpu, true, 2);
    NEXT_INSTRUCTION;
op31: // LD SP,nn
    cpu.SP = fetchWord(cpu);
    NEXT_INSTRUCTION;
op32: // LD (nn),A
    cpu.bus.write(fetchWord(cpu), regA(cpu));
    NEXT_INSTRUCTION;
op33: // INC SP
    ++cpu.SP;
    NEXT_INSTRUCTION;
op34: // INC (HL)
    writeOperand<6>(cpu, inc8(cpu, readOperand<6>(cpu)));
    NEXT_INSTRUCTION;
op35: // DEC (HL)
    writeOperand<6>(cpu, dec8(cpu, readOperand<6>(cpu)));
    NEXT_INSTRUCTION;
op36: // LD (HL),n
    writeOperand<6>(cpu, fetchByte(cpu));
    NEXT_INSTRUCTION;
op37: // SCF
    setF(cpu, static_cast<uint8_t>((regF(cpu) & FLAGS_SZ53PV) | FLAG_C));
    NEXT_INSTRUCTION;
op38: // JR C,e
    jumpRelativeIf(cpu, true, 3);
    NEXT_INSTRUCTION;
op39: // ADD HL,SP
    cpu.HL = add16(cpu, cpu.HL, cpu.SP);
    NEXT_INSTRUCTION;
op3A: // LD A,(nn)
    setA(cpu, cpu.bus.read(fetchWord(cpu)));
    NEXT_INSTRUCTION;
op3B: // DEC SP
    --cpu.SP;
    NEXT_INSTRUCTION;
op3C: // INC A
    writeOperand<7>(cpu, inc8(cpu, readOperand<7>(cpu)));
    NEXT_INSTRUCTION;
op3D: // DEC A
    writeOperand<7>(cpu, dec8(cpu, readOperand<7>(cpu)));
    NEXT_INSTRUCTION;
op3E: // LD A,n
    writeOperand<7>(cpu, fetchByte(cpu));
    NEXT_INSTRUCTION;
op3F : // CCF
{
    const uint8_t f = regF(cpu);
    setF(cpu, static_cast<uint8_t>((f & FLAGS_SZ53PV) | (f & FLAG_C) << 4 | ((f & FLAG_C) ^ FLAG_C)));
}
    NEXT_INSTRUCTION;
#include "core_generated/load_alu_labels.inc"
op76: // HALT
    enterHalt(cpu);
    NEXT_INSTRUCTION;
opC0: // RET NZ
    returnIf(cpu, true, 0);
    NEXT_INSTRUCTION;
opC1: // POP BC
    cpu.BC = popWord(cpu);
    NEXT_INSTRUCTION;
opC2: // JP NZ,nn
    jumpIf(cpu, 0);
    NEXT_INSTRUCTION;
opC3: // JP nn
    cpu.PC = jumpTarget(cpu, fetchWord(cpu));
    NEXT_INSTRUCTION;
opC4: // CALL NZ,nn
    callIf(cpu, true, 0);
    NEXT_INSTRUCTION;
opC5: // PUSH BC
    pushWord(cpu, cpu.BC);
    NEXT_INSTRUCTION;
opC6: // ADD A,n
    alu8(cpu, ALU_ADD, fetchByte(cpu));
    NEXT_INSTRUCTION;
opC7: // RST 00h
    restart(cpu, 0xC7);
    NEXT_INSTRUCTION;
opC8: // RET Z
    returnIf(cpu, true, 1);
    NEXT_INSTRUCTION;
opC9: // RET
    cpu.PC = popWord(cpu);
    NEXT_INSTRUCTION;
opCA: // JP Z,nn
    jumpIf(cpu, 1);
    NEXT_INSTRUCTION;
opCB : // CB prefix
{
    const Entry& entry = bitOps[fetchOpcode(cpu)];
    cpu.cycleBudget -= entry.cost;
    goto* entry.code;
}
opCC: // CALL Z,nn
    callIf(cpu, true, 1);
    NEXT_INSTRUCTION;
opCD: // CALL nn
    call(cpu, jumpTarget(cpu, fetchWord(cpu)));
    NEXT_INSTRUCTION;
opCE: // ADC A,n
    alu8(cpu, ALU_ADC, fetchByte(cpu));
    NEXT_INSTRUCTION;
opCF: // RST 08h
    restart(cpu, 0xCF);
    NEXT_INSTRUCTION;
opD0: // RET NC
    returnIf(cpu, true, 2);
    NEXT_INSTRUCTION;
opD1: // POP DE
    cpu.DE = popWord(cpu);
    NEXT_INSTRUCTION;
opD2: // JP NC,nn
    jumpIf(cpu, 2);
    NEXT_INSTRUCTION;
opD3: // OUT (n),A
    cpu.bus.out(fetchByte(cpu), regA(cpu));
    NEXT_INSTRUCTION;
opD4: // CALL NC,nn
    callIf(cpu, true, 2);
    NEXT_INSTRUCTION;
opD5: // PUSH DE
    pushWord(cpu, cpu.DE);
    NEXT_INSTRUCTION;
opD6: // SUB n
    alu8(cpu, ALU_SUB, fetchByte(cpu));
    NEXT_INSTRUCTION;
opD7: // RST 10h
    restart(cpu, 0xD7);
    NEXT_INSTRUCTION;
opD8: // RET C
    returnIf(cpu, true, 3);
    NEXT_INSTRUCTION;
opD9: // EXX
    std::swap(cpu.BC, cpu.BC2);
    std::swap(cpu.DE, cpu.DE2);
    std::swap(cpu.HL, cpu.HL2);
    NEXT_INSTRUCTION;
opDA: // JP C,nn
    jumpIf(cpu, 3);
    NEXT_INSTRUCTION;
opDB: // IN A,(n)
    setA(cpu, cpu.bus.in(fetchByte(cpu)));
    NEXT_INSTRUCTION;
opDC: // CALL C,nn
    callIf(cpu, true, 3);
    NEXT_INSTRUCTION;
opDD: // DD prefix
    index = cpu.IX;
    onIY = false;
    goto indexedStep;
opDE: // SBC A,n
    alu8(cpu, ALU_SBC, fetchByte(cpu));
    NEXT_INSTRUCTION;
opDF: // RST 18h
    restart(cpu, 0xDF);
    NEXT_INSTRUCTION;
opE0: // RET PO
    returnIf(cpu, true, 4);
    NEXT_INSTRUCTION;
opE1: // POP HL
    cpu.HL = popWord(cpu);
    NEXT_INSTRUCTION;
opE2: // JP PO,nn
    jumpIf(cpu, 4);
    NEXT_INSTRUCTION;
opE3: // EX (SP),HL
    cpu.HL = exchangeWithStackTop(cpu, cpu.HL);
    NEXT_INSTRUCTION;
opE4: // CALL PO,nn
    callIf(cpu, true, 4);
    NEXT_INSTRUCTION;
opE5: // PUSH HL
    pushWord(cpu, cpu.HL);
    NEXT_INSTRUCTION;
opE6: // AND n
    alu8(cpu, ALU_AND, fetchByte(cpu));
    NEXT_INSTRUCTION;
opE7: // RST 20h
    restart(cpu, 0xE7);
    NEXT_INSTRUCTION;
opE8: // RET PE
    returnIf(cpu, true, 5);
    NEXT_INSTRUCTION;
opE9: // JP (HL)
    cpu.PC = jumpTarget(cpu, cpu.HL, true);
    NEXT_INSTRUCTION;
opEA: // JP PE,nn
    jumpIf(cpu, 5);
    NEXT_INSTRUCTION;
opEB: // EX DE,HL
    std::swap(cpu.DE, cpu.HL);
    NEXT_INSTRUCTION;
opEC: // CALL PE,nn
    callIf(cpu, true, 5);
    NEXT_INSTRUCTION;
opED : // ED prefix; a second byte without an instruction charges nothing, as DD and FD can
{
    const int32_t before = cpu.cycleBudget;
    executeED(cpu);
    zeroCostSteps += cpu.cycleBudget == before;
    if (zeroCostSteps == ZERO_COST_STEP_LIMIT) cpu.cycleBudget.endAfterThisStep();
}
    NEXT_INSTRUCTION;
opEE: // XOR n
    alu8(cpu, ALU_XOR, fetchByte(cpu));
    NEXT_INSTRUCTION;
opEF: // RST 28h
    restart(cpu, 0xEF);
    NEXT_INSTRUCTION;
opF0: // RET P
    returnIf(cpu, true, 6);
    NEXT_INSTRUCTION;
opF1: // POP AF
    cpu.AF = popWord(cpu);
    NEXT_INSTRUCTION;
opF2: // JP P,nn
    jumpIf(cpu, 6);
    NEXT_INSTRUCTION;
opF3: // DI
    cpu.IFF &= static_cast<uint8_t>(~IFF_1);
    NEXT_INSTRUCTION;
opF4: // CALL P,nn
    callIf(cpu, true, 6);
    NEXT_INSTRUCTION;
opF5: // PUSH AF
    pushWord(cpu, cpu.AF);
    NEXT_INSTRUCTION;
opF6: // OR n
    alu8(cpu, ALU_OR, fetchByte(cpu));
    NEXT_INSTRUCTION;
opF7: // RST 30h
    restart(cpu, 0xF7);
    NEXT_INSTRUCTION;
opF8: // RET M
    returnIf(cpu, true, 7);
    NEXT_INSTRUCTION;
opF9: // LD SP,HL
    cpu.SP = cpu.HL;
    NEXT_INSTRUCTION;
opFA: // JP M,nn
    jumpIf(cpu, 7);
    NEXT_INSTRUCTION;
opFB: // EI
    cpu.IFF |= IFF_1;
    NEXT_INSTRUCTION;
opFC: // CALL M,nn
    callIf(cpu, true, 7);
    NEXT_INSTRUCTION;
opFD: // FD prefix
    index = cpu.IY;
    onIY = true;
    goto indexedStep;
opFE: // CP n
    alu8(cpu, ALU_CP, fetchByte(cpu));
    NEXT_INSTRUCTION;
opFF: // RST 38h
    restart(cpu, 0xFF);
    NEXT_INSTRUCTION;

// DD and FD: the opcode after the prefix, charged from CyclesXX. Opcodes that name HL, H or L as a
// register work on the index register or its halves; those that name the byte at HL work on the
// byte at index + d, with H and L as the other operand staying the real H and L. DD CB hands over
// to the indexed bit decoder. A further DD or FD (and ED) ends the step with only PC moved: DD and
// FD are fetched again as a new prefix, and DD ED is a two-byte no-operation.
// Every opcode that costs nothing here makes a zero-cost step, but for DD CB, which is counted
// back when the indexed bit decoder charges. The bound on those steps is checked only here and at
// xxCB, where the count changes, not after every instruction: the step that reaches it runs to its
// end (it charges nothing more) and the frame ends there, as at a spent budget.
indexedStep : {
    const Entry& entry = indexed[fetchOpcode(cpu)];
    cpu.cycleBudget -= entry.cost;
    zeroCostSteps += entry.cost == 0;
    if (zeroCostSteps == ZERO_COST_STEP_LIMIT && entry.code != &&xxCB) cpu.cycleBudget.endAfterThisStep();
    goto* entry.code;
}

    // The index register and its halves in place of HL, H and L.
xx09:
    index = add16(cpu, index, cpu.BC);
    NEXT_AFTER_INDEX_WRITE;
xx19:
    index = add16(cpu, index, cpu.DE);
    NEXT_AFTER_INDEX_WRITE;
xx29:
    index = add16(cpu, index, index);
    NEXT_AFTER_INDEX_WRITE;
xx39:
    index = add16(cpu, index, cpu.SP);
    NEXT_AFTER_INDEX_WRITE;
xx21:
    index = fetchWord(cpu);
    NEXT_AFTER_INDEX_WRITE;
xx22:
    writeWord(cpu, fetchWord(cpu), index);
    NEXT_INSTRUCTION;
xx2A:
    index = readWord(cpu, fetchWord(cpu));
    NEXT_AFTER_INDEX_WRITE;
xx23:
    ++index;
    NEXT_AFTER_INDEX_WRITE;
xx2B:
    --index;
    NEXT_AFTER_INDEX_WRITE;
#include "core_generated/indexed_register_labels.inc"
xxE1:
    index = popWord(cpu);
    NEXT_AFTER_INDEX_WRITE;
xxE5:
    pushWord(cpu, index);
    NEXT_INSTRUCTION;
xxE3:
    index = exchangeWithStackTop(cpu, index);
    NEXT_AFTER_INDEX_WRITE;
xxE9:
    cpu.PC = jumpTarget(cpu, index, true);
    NEXT_INSTRUCTION;
xxF9:
    cpu.SP = index;
    NEXT_INSTRUCTION;
    // The byte at index + d in place of the byte at HL.
#include "core_generated/indexed_memory_labels.inc"
    // HALT stays on its own opcode, after the prefix.
xx76:
    enterHalt(cpu);
    NEXT_INSTRUCTION;
// DD CB d op: `index` becomes the operand address (the index register itself is not written), and
// the step, counted as zero-cost at indexedStep, is counted back when its form costs something.
xxCB : {
    index = static_cast<uint16_t>(index + static_cast<int8_t>(fetchByte(cpu)));
    const Entry& entry = indexedBitOps[fetchByte(cpu)];
    cpu.cycleBudget -= entry.cost;
    zeroCostSteps -= entry.cost != 0;
    if (zeroCostSteps == ZERO_COST_STEP_LIMIT) cpu.cycleBudget.endAfterThisStep();
    goto* entry.code;
}
#include "core_generated/indexed_bit_labels.inc"
xxcbNothing:
    NEXT_INSTRUCTION;
xxPrefix:
    cpu.PC = static_cast<uint16_t>(cpu.PC - 1);
    NEXT_INSTRUCTION;
xxED:
    NEXT_INSTRUCTION;

#include "core_generated/regular_labels.inc"

    // An instruction whose bytes are not all plain memory, in a frame that fetches plainly: the
    // step's loop (its own instantiation, made in the step group's file) runs it through the bus's
    // hooks, and the frame takes over what the step counted: its zero-cost step, and what a HALT
    // gave up. A bus that is a handle goes as a copy, so that the loop's own never has its address
    // taken.
    [[maybe_unused]] oneStep : {
        if constexpr (plainFetches) {
            const int32_t before = cpu.cycleBudget;
            storeRegisters(cpu);
            FrameSteps step{};
            if constexpr (HandleBus<Bus>) {
                Bus stepBus = cpu.bus;
                step = runInstructions<StepMode::One>(cpu.record, stepBus, nullptr);
            } else
                step = runInstructions<StepMode::One>(cpu.record, cpu.bus, nullptr);
            loadRegisters(cpu);
            if ((cpu.IFF & IFF_HALT) && cpu.cycleBudget < 0) cpu.budgetLeftAtHalt = before - step.spent;
            zeroCostSteps += step.zeroCostSteps;
            if (zeroCostSteps == ZERO_COST_STEP_LIMIT) cpu.cycleBudget.endAfterThisStep();
        }
    }
    NEXT_INSTRUCTION;

done:
    cpu.cycleBudget.reload();
    storeRegisters(cpu);
    return {(cpu.IFF & IFF_HALT) && cpu.cycleBudget < 0 ? start - cpu.budgetLeftAtHalt
                                                        : start - cpu.cycleBudget,
            zeroCostSteps, stopped};
#undef NEXT_AFTER_INDEX_WRITE
#undef NEXT_INSTRUCTION
#undef DISPATCH
}
