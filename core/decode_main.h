// The instruction loop and the decoder of the 256 unprefixed opcodes, as one threaded
// interpreter: the code of every opcode ends with the checks of the frame loop and the fetch and
// dispatch of the next opcode (NEXT_INSTRUCTION), so each instruction costs one indirect jump, made
// from the place where the previous one ended, which the processor predicts far better than a
// single shared jump.
//
// The step charges the opcode's CyclesMain cost before its code runs; a prefix byte costs nothing
// there and hands the rest of the instruction to its decoder within the same step. A DD or FD
// prefix in front of an opcode that does not name HL runs that opcode's unprefixed code at no
// cost (RUN_FREE), and its conditional forms then charge nothing for a taken branch either.
#pragma once

#include <cstdint>
#include <utility>

#include "core/access.h"
#include "core/alu.h"
#include "core/decoders.h"
#include "core/flow.h"
#include "core/registers.h"
#include "core/running_cpu.h"
#include "core/tables.h"

enum class StepMode { One, Frame, CountedFrame };

// One instruction (the step of executeOne), or a frame's loop: steps while the budget is 0 or
// more, until ZERO_COST_STEP_LIMIT of them have charged nothing (see core/step.cpp). steps is
// counted for CountedFrame only. (Its table of label addresses keeps it from being inlined.)
template <StepMode mode> FrameSteps runInstructions(CpuState& record, uint64_t* steps) {
    static const void* const unprefixed[256] = {
        &&op00, &&op01, &&op02, &&op03, &&op04, &&op05, &&op06, &&op07, &&op08, &&op09, &&op0A, &&op0B, &&op0C, &&op0D, &&op0E, &&op0F,
        &&op10, &&op11, &&op12, &&op13, &&op14, &&op15, &&op16, &&op17, &&op18, &&op19, &&op1A, &&op1B, &&op1C, &&op1D, &&op1E, &&op1F,
        &&op20, &&op21, &&op22, &&op23, &&op24, &&op25, &&op26, &&op27, &&op28, &&op29, &&op2A, &&op2B, &&op2C, &&op2D, &&op2E, &&op2F,
        &&op30, &&op31, &&op32, &&op33, &&op34, &&op35, &&op36, &&op37, &&op38, &&op39, &&op3A, &&op3B, &&op3C, &&op3D, &&op3E, &&op3F,
        &&op40, &&op41, &&op42, &&op43, &&op44, &&op45, &&op46, &&op47, &&op48, &&op49, &&op4A, &&op4B, &&op4C, &&op4D, &&op4E, &&op4F,
        &&op50, &&op51, &&op52, &&op53, &&op54, &&op55, &&op56, &&op57, &&op58, &&op59, &&op5A, &&op5B, &&op5C, &&op5D, &&op5E, &&op5F,
        &&op60, &&op61, &&op62, &&op63, &&op64, &&op65, &&op66, &&op67, &&op68, &&op69, &&op6A, &&op6B, &&op6C, &&op6D, &&op6E, &&op6F,
        &&op70, &&op71, &&op72, &&op73, &&op74, &&op75, &&op76, &&op77, &&op78, &&op79, &&op7A, &&op7B, &&op7C, &&op7D, &&op7E, &&op7F,
        &&op80, &&op81, &&op82, &&op83, &&op84, &&op85, &&op86, &&op87, &&op88, &&op89, &&op8A, &&op8B, &&op8C, &&op8D, &&op8E, &&op8F,
        &&op90, &&op91, &&op92, &&op93, &&op94, &&op95, &&op96, &&op97, &&op98, &&op99, &&op9A, &&op9B, &&op9C, &&op9D, &&op9E, &&op9F,
        &&opA0, &&opA1, &&opA2, &&opA3, &&opA4, &&opA5, &&opA6, &&opA7, &&opA8, &&opA9, &&opAA, &&opAB, &&opAC, &&opAD, &&opAE, &&opAF,
        &&opB0, &&opB1, &&opB2, &&opB3, &&opB4, &&opB5, &&opB6, &&opB7, &&opB8, &&opB9, &&opBA, &&opBB, &&opBC, &&opBD, &&opBE, &&opBF,
        &&opC0, &&opC1, &&opC2, &&opC3, &&opC4, &&opC5, &&opC6, &&opC7, &&opC8, &&opC9, &&opCA, &&opCB, &&opCC, &&opCD, &&opCE, &&opCF,
        &&opD0, &&opD1, &&opD2, &&opD3, &&opD4, &&opD5, &&opD6, &&opD7, &&opD8, &&opD9, &&opDA, &&opDB, &&opDC, &&opDD, &&opDE, &&opDF,
        &&opE0, &&opE1, &&opE2, &&opE3, &&opE4, &&opE5, &&opE6, &&opE7, &&opE8, &&opE9, &&opEA, &&opEB, &&opEC, &&opED, &&opEE, &&opEF,
        &&opF0, &&opF1, &&opF2, &&opF3, &&opF4, &&opF5, &&opF6, &&opF7, &&opF8, &&opF9, &&opFA, &&opFB, &&opFC, &&opFD, &&opFE, &&opFF,
    };
    // The same for an opcode after DD or FD that runs at no cost: the conditional forms go to
    // their code without the taken-branch charges.
    static const void* const unprefixedFree[256] = {
        &&op00, &&op01, &&op02, &&op03, &&op04, &&op05, &&op06, &&op07, &&op08, &&op09, &&op0A, &&op0B, &&op0C, &&op0D, &&op0E, &&op0F,
        &&op10, &&op11, &&op12, &&op13, &&op14, &&op15, &&op16, &&op17, &&op18, &&op19, &&op1A, &&op1B, &&op1C, &&op1D, &&op1E, &&op1F,
        &&freeJumpRelativeIf, &&op21, &&op22, &&op23, &&op24, &&op25, &&op26, &&op27, &&freeJumpRelativeIf, &&op29, &&op2A, &&op2B, &&op2C, &&op2D, &&op2E, &&op2F,
        &&freeJumpRelativeIf, &&op31, &&op32, &&op33, &&op34, &&op35, &&op36, &&op37, &&freeJumpRelativeIf, &&op39, &&op3A, &&op3B, &&op3C, &&op3D, &&op3E, &&op3F,
        &&op40, &&op41, &&op42, &&op43, &&op44, &&op45, &&op46, &&op47, &&op48, &&op49, &&op4A, &&op4B, &&op4C, &&op4D, &&op4E, &&op4F,
        &&op50, &&op51, &&op52, &&op53, &&op54, &&op55, &&op56, &&op57, &&op58, &&op59, &&op5A, &&op5B, &&op5C, &&op5D, &&op5E, &&op5F,
        &&op60, &&op61, &&op62, &&op63, &&op64, &&op65, &&op66, &&op67, &&op68, &&op69, &&op6A, &&op6B, &&op6C, &&op6D, &&op6E, &&op6F,
        &&op70, &&op71, &&op72, &&op73, &&op74, &&op75, &&op76, &&op77, &&op78, &&op79, &&op7A, &&op7B, &&op7C, &&op7D, &&op7E, &&op7F,
        &&op80, &&op81, &&op82, &&op83, &&op84, &&op85, &&op86, &&op87, &&op88, &&op89, &&op8A, &&op8B, &&op8C, &&op8D, &&op8E, &&op8F,
        &&op90, &&op91, &&op92, &&op93, &&op94, &&op95, &&op96, &&op97, &&op98, &&op99, &&op9A, &&op9B, &&op9C, &&op9D, &&op9E, &&op9F,
        &&opA0, &&opA1, &&opA2, &&opA3, &&opA4, &&opA5, &&opA6, &&opA7, &&opA8, &&opA9, &&opAA, &&opAB, &&opAC, &&opAD, &&opAE, &&opAF,
        &&opB0, &&opB1, &&opB2, &&opB3, &&opB4, &&opB5, &&opB6, &&opB7, &&opB8, &&opB9, &&opBA, &&opBB, &&opBC, &&opBD, &&opBE, &&opBF,
        &&freeReturnIf, &&opC1, &&opC2, &&opC3, &&freeCallIf, &&opC5, &&opC6, &&opC7, &&freeReturnIf, &&opC9, &&opCA, &&opCB, &&freeCallIf, &&opCD, &&opCE, &&opCF,
        &&freeReturnIf, &&opD1, &&opD2, &&opD3, &&freeCallIf, &&opD5, &&opD6, &&opD7, &&freeReturnIf, &&opD9, &&opDA, &&opDB, &&freeCallIf, &&opDD, &&opDE, &&opDF,
        &&freeReturnIf, &&opE1, &&opE2, &&opE3, &&freeCallIf, &&opE5, &&opE6, &&opE7, &&freeReturnIf, &&opE9, &&opEA, &&opEB, &&freeCallIf, &&opED, &&opEE, &&opEF,
        &&freeReturnIf, &&opF1, &&opF2, &&opF3, &&freeCallIf, &&opF5, &&opF6, &&opF7, &&freeReturnIf, &&opF9, &&opFA, &&opFB, &&freeCallIf, &&opFD, &&opFE, &&opFF,
    };
    RunningCpu cpu = startRunning(record);
    const int32_t start = cpu.cycleBudget;
    int32_t zeroCostSteps = 0;
    uint8_t opcode;

#define DISPATCH()                                                                                    \
    do {                                                                                              \
        opcode = readMemory(cpu.PC++);                                                                \
        cpu.cycleBudget -= CyclesMain[opcode];                                                        \
        goto* unprefixed[opcode];                                                                     \
    } while (false)

#define NEXT_INSTRUCTION                                                                              \
    do {                                                                                              \
        if constexpr (mode == StepMode::One) goto done;                                               \
        if constexpr (mode == StepMode::CountedFrame) ++*steps;                                       \
        if (cpu.cycleBudget < 0 || zeroCostSteps == ZERO_COST_STEP_LIMIT) goto done;                  \
        DISPATCH();                                                                                   \
    } while (false)

// Only the DD, FD and ED steps can charge nothing; they count themselves here.
#define COUNT_IF_FREE(before)                                                                         \
    do {                                                                                              \
        if (cpu.cycleBudget == (before)) ++zeroCostSteps;                                             \
    } while (false)

#define RUN_FREE(op)                                                                                  \
    do {                                                                                              \
        ++zeroCostSteps;                                                                              \
        opcode = static_cast<uint8_t>(op);                                                            \
        goto* unprefixedFree[opcode];                                                                 \
    } while (false)

    if (mode != StepMode::One && cpu.cycleBudget < 0) goto done;
    DISPATCH();

op00: // NOP
        NEXT_INSTRUCTION;
op01: // LD BC,nn
        cpu.BC = fetchWord(cpu);
        NEXT_INSTRUCTION;
op02: // LD (BC),A
        writeMemory(cpu.BC, regA(cpu));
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
op07: // RLCA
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
        setA(cpu, readMemory(cpu.BC));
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
op0F: // RRCA
    {
        const uint8_t a = regA(cpu);
        cpu.AF = static_cast<uint16_t>((a >> 1 | a << 7) << 8 | (regF(cpu) & FLAGS_SZ53PV) | (a & 1));
    }
        NEXT_INSTRUCTION;
op10: // DJNZ e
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
        writeMemory(cpu.DE, regA(cpu));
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
op17: // RLA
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
        setA(cpu, readMemory(cpu.DE));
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
op1F: // RRA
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
        writeWord(fetchWord(cpu), cpu.HL);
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
        cpu.HL = readWord(fetchWord(cpu));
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
        writeMemory(fetchWord(cpu), regA(cpu));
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
        setA(cpu, readMemory(fetchWord(cpu)));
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
op3F: // CCF
    {
        const uint8_t f = regF(cpu);
        setF(cpu, static_cast<uint8_t>((f & FLAGS_SZ53PV) | (f & FLAG_C) << 4 | ((f & FLAG_C) ^ FLAG_C)));
    }
        NEXT_INSTRUCTION;
op40: // LD B,B
        writeOperand<0>(cpu, readOperand<0>(cpu));
        NEXT_INSTRUCTION;
op41: // LD B,C
        writeOperand<0>(cpu, readOperand<1>(cpu));
        NEXT_INSTRUCTION;
op42: // LD B,D
        writeOperand<0>(cpu, readOperand<2>(cpu));
        NEXT_INSTRUCTION;
op43: // LD B,E
        writeOperand<0>(cpu, readOperand<3>(cpu));
        NEXT_INSTRUCTION;
op44: // LD B,H
        writeOperand<0>(cpu, readOperand<4>(cpu));
        NEXT_INSTRUCTION;
op45: // LD B,L
        writeOperand<0>(cpu, readOperand<5>(cpu));
        NEXT_INSTRUCTION;
op46: // LD B,(HL)
        writeOperand<0>(cpu, readOperand<6>(cpu));
        NEXT_INSTRUCTION;
op47: // LD B,A
        writeOperand<0>(cpu, readOperand<7>(cpu));
        NEXT_INSTRUCTION;
op48: // LD C,B
        writeOperand<1>(cpu, readOperand<0>(cpu));
        NEXT_INSTRUCTION;
op49: // LD C,C
        writeOperand<1>(cpu, readOperand<1>(cpu));
        NEXT_INSTRUCTION;
op4A: // LD C,D
        writeOperand<1>(cpu, readOperand<2>(cpu));
        NEXT_INSTRUCTION;
op4B: // LD C,E
        writeOperand<1>(cpu, readOperand<3>(cpu));
        NEXT_INSTRUCTION;
op4C: // LD C,H
        writeOperand<1>(cpu, readOperand<4>(cpu));
        NEXT_INSTRUCTION;
op4D: // LD C,L
        writeOperand<1>(cpu, readOperand<5>(cpu));
        NEXT_INSTRUCTION;
op4E: // LD C,(HL)
        writeOperand<1>(cpu, readOperand<6>(cpu));
        NEXT_INSTRUCTION;
op4F: // LD C,A
        writeOperand<1>(cpu, readOperand<7>(cpu));
        NEXT_INSTRUCTION;
op50: // LD D,B
        writeOperand<2>(cpu, readOperand<0>(cpu));
        NEXT_INSTRUCTION;
op51: // LD D,C
        writeOperand<2>(cpu, readOperand<1>(cpu));
        NEXT_INSTRUCTION;
op52: // LD D,D
        writeOperand<2>(cpu, readOperand<2>(cpu));
        NEXT_INSTRUCTION;
op53: // LD D,E
        writeOperand<2>(cpu, readOperand<3>(cpu));
        NEXT_INSTRUCTION;
op54: // LD D,H
        writeOperand<2>(cpu, readOperand<4>(cpu));
        NEXT_INSTRUCTION;
op55: // LD D,L
        writeOperand<2>(cpu, readOperand<5>(cpu));
        NEXT_INSTRUCTION;
op56: // LD D,(HL)
        writeOperand<2>(cpu, readOperand<6>(cpu));
        NEXT_INSTRUCTION;
op57: // LD D,A
        writeOperand<2>(cpu, readOperand<7>(cpu));
        NEXT_INSTRUCTION;
op58: // LD E,B
        writeOperand<3>(cpu, readOperand<0>(cpu));
        NEXT_INSTRUCTION;
op59: // LD E,C
        writeOperand<3>(cpu, readOperand<1>(cpu));
        NEXT_INSTRUCTION;
op5A: // LD E,D
        writeOperand<3>(cpu, readOperand<2>(cpu));
        NEXT_INSTRUCTION;
op5B: // LD E,E
        writeOperand<3>(cpu, readOperand<3>(cpu));
        NEXT_INSTRUCTION;
op5C: // LD E,H
        writeOperand<3>(cpu, readOperand<4>(cpu));
        NEXT_INSTRUCTION;
op5D: // LD E,L
        writeOperand<3>(cpu, readOperand<5>(cpu));
        NEXT_INSTRUCTION;
op5E: // LD E,(HL)
        writeOperand<3>(cpu, readOperand<6>(cpu));
        NEXT_INSTRUCTION;
op5F: // LD E,A
        writeOperand<3>(cpu, readOperand<7>(cpu));
        NEXT_INSTRUCTION;
op60: // LD H,B
        writeOperand<4>(cpu, readOperand<0>(cpu));
        NEXT_INSTRUCTION;
op61: // LD H,C
        writeOperand<4>(cpu, readOperand<1>(cpu));
        NEXT_INSTRUCTION;
op62: // LD H,D
        writeOperand<4>(cpu, readOperand<2>(cpu));
        NEXT_INSTRUCTION;
op63: // LD H,E
        writeOperand<4>(cpu, readOperand<3>(cpu));
        NEXT_INSTRUCTION;
op64: // LD H,H
        writeOperand<4>(cpu, readOperand<4>(cpu));
        NEXT_INSTRUCTION;
op65: // LD H,L
        writeOperand<4>(cpu, readOperand<5>(cpu));
        NEXT_INSTRUCTION;
op66: // LD H,(HL)
        writeOperand<4>(cpu, readOperand<6>(cpu));
        NEXT_INSTRUCTION;
op67: // LD H,A
        writeOperand<4>(cpu, readOperand<7>(cpu));
        NEXT_INSTRUCTION;
op68: // LD L,B
        writeOperand<5>(cpu, readOperand<0>(cpu));
        NEXT_INSTRUCTION;
op69: // LD L,C
        writeOperand<5>(cpu, readOperand<1>(cpu));
        NEXT_INSTRUCTION;
op6A: // LD L,D
        writeOperand<5>(cpu, readOperand<2>(cpu));
        NEXT_INSTRUCTION;
op6B: // LD L,E
        writeOperand<5>(cpu, readOperand<3>(cpu));
        NEXT_INSTRUCTION;
op6C: // LD L,H
        writeOperand<5>(cpu, readOperand<4>(cpu));
        NEXT_INSTRUCTION;
op6D: // LD L,L
        writeOperand<5>(cpu, readOperand<5>(cpu));
        NEXT_INSTRUCTION;
op6E: // LD L,(HL)
        writeOperand<5>(cpu, readOperand<6>(cpu));
        NEXT_INSTRUCTION;
op6F: // LD L,A
        writeOperand<5>(cpu, readOperand<7>(cpu));
        NEXT_INSTRUCTION;
op70: // LD (HL),B
        writeOperand<6>(cpu, readOperand<0>(cpu));
        NEXT_INSTRUCTION;
op71: // LD (HL),C
        writeOperand<6>(cpu, readOperand<1>(cpu));
        NEXT_INSTRUCTION;
op72: // LD (HL),D
        writeOperand<6>(cpu, readOperand<2>(cpu));
        NEXT_INSTRUCTION;
op73: // LD (HL),E
        writeOperand<6>(cpu, readOperand<3>(cpu));
        NEXT_INSTRUCTION;
op74: // LD (HL),H
        writeOperand<6>(cpu, readOperand<4>(cpu));
        NEXT_INSTRUCTION;
op75: // LD (HL),L
        writeOperand<6>(cpu, readOperand<5>(cpu));
        NEXT_INSTRUCTION;
op76: // HALT
        enterHalt(cpu);
        NEXT_INSTRUCTION;
op77: // LD (HL),A
        writeOperand<6>(cpu, readOperand<7>(cpu));
        NEXT_INSTRUCTION;
op78: // LD A,B
        writeOperand<7>(cpu, readOperand<0>(cpu));
        NEXT_INSTRUCTION;
op79: // LD A,C
        writeOperand<7>(cpu, readOperand<1>(cpu));
        NEXT_INSTRUCTION;
op7A: // LD A,D
        writeOperand<7>(cpu, readOperand<2>(cpu));
        NEXT_INSTRUCTION;
op7B: // LD A,E
        writeOperand<7>(cpu, readOperand<3>(cpu));
        NEXT_INSTRUCTION;
op7C: // LD A,H
        writeOperand<7>(cpu, readOperand<4>(cpu));
        NEXT_INSTRUCTION;
op7D: // LD A,L
        writeOperand<7>(cpu, readOperand<5>(cpu));
        NEXT_INSTRUCTION;
op7E: // LD A,(HL)
        writeOperand<7>(cpu, readOperand<6>(cpu));
        NEXT_INSTRUCTION;
op7F: // LD A,A
        writeOperand<7>(cpu, readOperand<7>(cpu));
        NEXT_INSTRUCTION;
op80: // ADD A,B
        alu8(cpu, ALU_ADD, readOperand<0>(cpu));
        NEXT_INSTRUCTION;
op81: // ADD A,C
        alu8(cpu, ALU_ADD, readOperand<1>(cpu));
        NEXT_INSTRUCTION;
op82: // ADD A,D
        alu8(cpu, ALU_ADD, readOperand<2>(cpu));
        NEXT_INSTRUCTION;
op83: // ADD A,E
        alu8(cpu, ALU_ADD, readOperand<3>(cpu));
        NEXT_INSTRUCTION;
op84: // ADD A,H
        alu8(cpu, ALU_ADD, readOperand<4>(cpu));
        NEXT_INSTRUCTION;
op85: // ADD A,L
        alu8(cpu, ALU_ADD, readOperand<5>(cpu));
        NEXT_INSTRUCTION;
op86: // ADD A,(HL)
        alu8(cpu, ALU_ADD, readOperand<6>(cpu));
        NEXT_INSTRUCTION;
op87: // ADD A,A
        alu8(cpu, ALU_ADD, readOperand<7>(cpu));
        NEXT_INSTRUCTION;
op88: // ADC A,B
        alu8(cpu, ALU_ADC, readOperand<0>(cpu));
        NEXT_INSTRUCTION;
op89: // ADC A,C
        alu8(cpu, ALU_ADC, readOperand<1>(cpu));
        NEXT_INSTRUCTION;
op8A: // ADC A,D
        alu8(cpu, ALU_ADC, readOperand<2>(cpu));
        NEXT_INSTRUCTION;
op8B: // ADC A,E
        alu8(cpu, ALU_ADC, readOperand<3>(cpu));
        NEXT_INSTRUCTION;
op8C: // ADC A,H
        alu8(cpu, ALU_ADC, readOperand<4>(cpu));
        NEXT_INSTRUCTION;
op8D: // ADC A,L
        alu8(cpu, ALU_ADC, readOperand<5>(cpu));
        NEXT_INSTRUCTION;
op8E: // ADC A,(HL)
        alu8(cpu, ALU_ADC, readOperand<6>(cpu));
        NEXT_INSTRUCTION;
op8F: // ADC A,A
        alu8(cpu, ALU_ADC, readOperand<7>(cpu));
        NEXT_INSTRUCTION;
op90: // SUB B
        alu8(cpu, ALU_SUB, readOperand<0>(cpu));
        NEXT_INSTRUCTION;
op91: // SUB C
        alu8(cpu, ALU_SUB, readOperand<1>(cpu));
        NEXT_INSTRUCTION;
op92: // SUB D
        alu8(cpu, ALU_SUB, readOperand<2>(cpu));
        NEXT_INSTRUCTION;
op93: // SUB E
        alu8(cpu, ALU_SUB, readOperand<3>(cpu));
        NEXT_INSTRUCTION;
op94: // SUB H
        alu8(cpu, ALU_SUB, readOperand<4>(cpu));
        NEXT_INSTRUCTION;
op95: // SUB L
        alu8(cpu, ALU_SUB, readOperand<5>(cpu));
        NEXT_INSTRUCTION;
op96: // SUB (HL)
        alu8(cpu, ALU_SUB, readOperand<6>(cpu));
        NEXT_INSTRUCTION;
op97: // SUB A
        alu8(cpu, ALU_SUB, readOperand<7>(cpu));
        NEXT_INSTRUCTION;
op98: // SBC A,B
        alu8(cpu, ALU_SBC, readOperand<0>(cpu));
        NEXT_INSTRUCTION;
op99: // SBC A,C
        alu8(cpu, ALU_SBC, readOperand<1>(cpu));
        NEXT_INSTRUCTION;
op9A: // SBC A,D
        alu8(cpu, ALU_SBC, readOperand<2>(cpu));
        NEXT_INSTRUCTION;
op9B: // SBC A,E
        alu8(cpu, ALU_SBC, readOperand<3>(cpu));
        NEXT_INSTRUCTION;
op9C: // SBC A,H
        alu8(cpu, ALU_SBC, readOperand<4>(cpu));
        NEXT_INSTRUCTION;
op9D: // SBC A,L
        alu8(cpu, ALU_SBC, readOperand<5>(cpu));
        NEXT_INSTRUCTION;
op9E: // SBC A,(HL)
        alu8(cpu, ALU_SBC, readOperand<6>(cpu));
        NEXT_INSTRUCTION;
op9F: // SBC A,A
        alu8(cpu, ALU_SBC, readOperand<7>(cpu));
        NEXT_INSTRUCTION;
opA0: // AND B
        alu8(cpu, ALU_AND, readOperand<0>(cpu));
        NEXT_INSTRUCTION;
opA1: // AND C
        alu8(cpu, ALU_AND, readOperand<1>(cpu));
        NEXT_INSTRUCTION;
opA2: // AND D
        alu8(cpu, ALU_AND, readOperand<2>(cpu));
        NEXT_INSTRUCTION;
opA3: // AND E
        alu8(cpu, ALU_AND, readOperand<3>(cpu));
        NEXT_INSTRUCTION;
opA4: // AND H
        alu8(cpu, ALU_AND, readOperand<4>(cpu));
        NEXT_INSTRUCTION;
opA5: // AND L
        alu8(cpu, ALU_AND, readOperand<5>(cpu));
        NEXT_INSTRUCTION;
opA6: // AND (HL)
        alu8(cpu, ALU_AND, readOperand<6>(cpu));
        NEXT_INSTRUCTION;
opA7: // AND A
        alu8(cpu, ALU_AND, readOperand<7>(cpu));
        NEXT_INSTRUCTION;
opA8: // XOR B
        alu8(cpu, ALU_XOR, readOperand<0>(cpu));
        NEXT_INSTRUCTION;
opA9: // XOR C
        alu8(cpu, ALU_XOR, readOperand<1>(cpu));
        NEXT_INSTRUCTION;
opAA: // XOR D
        alu8(cpu, ALU_XOR, readOperand<2>(cpu));
        NEXT_INSTRUCTION;
opAB: // XOR E
        alu8(cpu, ALU_XOR, readOperand<3>(cpu));
        NEXT_INSTRUCTION;
opAC: // XOR H
        alu8(cpu, ALU_XOR, readOperand<4>(cpu));
        NEXT_INSTRUCTION;
opAD: // XOR L
        alu8(cpu, ALU_XOR, readOperand<5>(cpu));
        NEXT_INSTRUCTION;
opAE: // XOR (HL)
        alu8(cpu, ALU_XOR, readOperand<6>(cpu));
        NEXT_INSTRUCTION;
opAF: // XOR A
        alu8(cpu, ALU_XOR, readOperand<7>(cpu));
        NEXT_INSTRUCTION;
opB0: // OR B
        alu8(cpu, ALU_OR, readOperand<0>(cpu));
        NEXT_INSTRUCTION;
opB1: // OR C
        alu8(cpu, ALU_OR, readOperand<1>(cpu));
        NEXT_INSTRUCTION;
opB2: // OR D
        alu8(cpu, ALU_OR, readOperand<2>(cpu));
        NEXT_INSTRUCTION;
opB3: // OR E
        alu8(cpu, ALU_OR, readOperand<3>(cpu));
        NEXT_INSTRUCTION;
opB4: // OR H
        alu8(cpu, ALU_OR, readOperand<4>(cpu));
        NEXT_INSTRUCTION;
opB5: // OR L
        alu8(cpu, ALU_OR, readOperand<5>(cpu));
        NEXT_INSTRUCTION;
opB6: // OR (HL)
        alu8(cpu, ALU_OR, readOperand<6>(cpu));
        NEXT_INSTRUCTION;
opB7: // OR A
        alu8(cpu, ALU_OR, readOperand<7>(cpu));
        NEXT_INSTRUCTION;
opB8: // CP B
        alu8(cpu, ALU_CP, readOperand<0>(cpu));
        NEXT_INSTRUCTION;
opB9: // CP C
        alu8(cpu, ALU_CP, readOperand<1>(cpu));
        NEXT_INSTRUCTION;
opBA: // CP D
        alu8(cpu, ALU_CP, readOperand<2>(cpu));
        NEXT_INSTRUCTION;
opBB: // CP E
        alu8(cpu, ALU_CP, readOperand<3>(cpu));
        NEXT_INSTRUCTION;
opBC: // CP H
        alu8(cpu, ALU_CP, readOperand<4>(cpu));
        NEXT_INSTRUCTION;
opBD: // CP L
        alu8(cpu, ALU_CP, readOperand<5>(cpu));
        NEXT_INSTRUCTION;
opBE: // CP (HL)
        alu8(cpu, ALU_CP, readOperand<6>(cpu));
        NEXT_INSTRUCTION;
opBF: // CP A
        alu8(cpu, ALU_CP, readOperand<7>(cpu));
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
        cpu.PC = fetchWord(cpu);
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
opCB: // CB prefix
        executeCB(cpu);
        NEXT_INSTRUCTION;
opCC: // CALL Z,nn
        callIf(cpu, true, 1);
        NEXT_INSTRUCTION;
opCD: // CALL nn
        call(cpu, fetchWord(cpu));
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
        writePort(fetchByte(cpu), regA(cpu));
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
        setA(cpu, readPort(fetchByte(cpu)));
        NEXT_INSTRUCTION;
opDC: // CALL C,nn
        callIf(cpu, true, 3);
        NEXT_INSTRUCTION;
opDD: // DD prefix
    {
        const int32_t before = cpu.cycleBudget;
        const int freeOpcode = executeXX<&RunningCpu::IX>(cpu);
        if (freeOpcode != XX_DONE) RUN_FREE(freeOpcode);
        COUNT_IF_FREE(before);
    }
        NEXT_INSTRUCTION;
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
        cpu.PC = cpu.HL;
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
opED: // ED prefix
    {
        const int32_t before = cpu.cycleBudget;
        executeED(cpu);
        COUNT_IF_FREE(before);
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
    {
        const int32_t before = cpu.cycleBudget;
        const int freeOpcode = executeXX<&RunningCpu::IY>(cpu);
        if (freeOpcode != XX_DONE) RUN_FREE(freeOpcode);
        COUNT_IF_FREE(before);
    }
        NEXT_INSTRUCTION;
opFE: // CP n
        alu8(cpu, ALU_CP, fetchByte(cpu));
        NEXT_INSTRUCTION;
opFF: // RST 38h
        restart(cpu, 0xFF);
        NEXT_INSTRUCTION;

freeJumpRelativeIf:
    jumpRelativeIf(cpu, false, (opcode >> 3) & 3);
    NEXT_INSTRUCTION;
freeCallIf:
    callIf(cpu, false, (opcode >> 3) & 7);
    NEXT_INSTRUCTION;
freeReturnIf:
    returnIf(cpu, false, (opcode >> 3) & 7);
    NEXT_INSTRUCTION;

done:
    storeRegisters(cpu);
    return {(cpu.IFF & IFF_HALT) && cpu.cycleBudget < 0 ? start - cpu.budgetLeftAtHalt : start - cpu.cycleBudget,
            zeroCostSteps};
#undef RUN_FREE
#undef COUNT_IF_FREE
#undef NEXT_INSTRUCTION
#undef DISPATCH
}
