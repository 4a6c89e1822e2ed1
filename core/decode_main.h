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
// more, until ZERO_COST_STEP_LIMIT of them have charged nothing (see core/step.cpp). steps is
// counted for CountedFrame only. (Its table of label addresses keeps it from being inlined.)
template <StepMode mode> FrameSteps runInstructions(CpuState& record, uint64_t* steps) {
    // Each opcode's code and its cost side by side, so that one lookup serves the dispatch.
    struct Entry {
        const void* code;
        int32_t cost;
    };
    static const Entry unprefixed[256] = {
        {&&op00, CyclesMain[0x00]}, {&&op01, CyclesMain[0x01]}, {&&op02, CyclesMain[0x02]},
        {&&op03, CyclesMain[0x03]}, {&&op04, CyclesMain[0x04]}, {&&op05, CyclesMain[0x05]},
        {&&op06, CyclesMain[0x06]}, {&&op07, CyclesMain[0x07]}, {&&op08, CyclesMain[0x08]},
        {&&op09, CyclesMain[0x09]}, {&&op0A, CyclesMain[0x0A]}, {&&op0B, CyclesMain[0x0B]},
        {&&op0C, CyclesMain[0x0C]}, {&&op0D, CyclesMain[0x0D]}, {&&op0E, CyclesMain[0x0E]},
        {&&op0F, CyclesMain[0x0F]}, {&&op10, CyclesMain[0x10]}, {&&op11, CyclesMain[0x11]},
        {&&op12, CyclesMain[0x12]}, {&&op13, CyclesMain[0x13]}, {&&op14, CyclesMain[0x14]},
        {&&op15, CyclesMain[0x15]}, {&&op16, CyclesMain[0x16]}, {&&op17, CyclesMain[0x17]},
        {&&op18, CyclesMain[0x18]}, {&&op19, CyclesMain[0x19]}, {&&op1A, CyclesMain[0x1A]},
        {&&op1B, CyclesMain[0x1B]}, {&&op1C, CyclesMain[0x1C]}, {&&op1D, CyclesMain[0x1D]},
        {&&op1E, CyclesMain[0x1E]}, {&&op1F, CyclesMain[0x1F]}, {&&op20, CyclesMain[0x20]},
        {&&op21, CyclesMain[0x21]}, {&&op22, CyclesMain[0x22]}, {&&op23, CyclesMain[0x23]},
        {&&op24, CyclesMain[0x24]}, {&&op25, CyclesMain[0x25]}, {&&op26, CyclesMain[0x26]},
        {&&op27, CyclesMain[0x27]}, {&&op28, CyclesMain[0x28]}, {&&op29, CyclesMain[0x29]},
        {&&op2A, CyclesMain[0x2A]}, {&&op2B, CyclesMain[0x2B]}, {&&op2C, CyclesMain[0x2C]},
        {&&op2D, CyclesMain[0x2D]}, {&&op2E, CyclesMain[0x2E]}, {&&op2F, CyclesMain[0x2F]},
        {&&op30, CyclesMain[0x30]}, {&&op31, CyclesMain[0x31]}, {&&op32, CyclesMain[0x32]},
        {&&op33, CyclesMain[0x33]}, {&&op34, CyclesMain[0x34]}, {&&op35, CyclesMain[0x35]},
        {&&op36, CyclesMain[0x36]}, {&&op37, CyclesMain[0x37]}, {&&op38, CyclesMain[0x38]},
        {&&op39, CyclesMain[0x39]}, {&&op3A, CyclesMain[0x3A]}, {&&op3B, CyclesMain[0x3B]},
        {&&op3C, CyclesMain[0x3C]}, {&&op3D, CyclesMain[0x3D]}, {&&op3E, CyclesMain[0x3E]},
        {&&op3F, CyclesMain[0x3F]}, {&&op40, CyclesMain[0x40]}, {&&op41, CyclesMain[0x41]},
        {&&op42, CyclesMain[0x42]}, {&&op43, CyclesMain[0x43]}, {&&op44, CyclesMain[0x44]},
        {&&op45, CyclesMain[0x45]}, {&&op46, CyclesMain[0x46]}, {&&op47, CyclesMain[0x47]},
        {&&op48, CyclesMain[0x48]}, {&&op49, CyclesMain[0x49]}, {&&op4A, CyclesMain[0x4A]},
        {&&op4B, CyclesMain[0x4B]}, {&&op4C, CyclesMain[0x4C]}, {&&op4D, CyclesMain[0x4D]},
        {&&op4E, CyclesMain[0x4E]}, {&&op4F, CyclesMain[0x4F]}, {&&op50, CyclesMain[0x50]},
        {&&op51, CyclesMain[0x51]}, {&&op52, CyclesMain[0x52]}, {&&op53, CyclesMain[0x53]},
        {&&op54, CyclesMain[0x54]}, {&&op55, CyclesMain[0x55]}, {&&op56, CyclesMain[0x56]},
        {&&op57, CyclesMain[0x57]}, {&&op58, CyclesMain[0x58]}, {&&op59, CyclesMain[0x59]},
        {&&op5A, CyclesMain[0x5A]}, {&&op5B, CyclesMain[0x5B]}, {&&op5C, CyclesMain[0x5C]},
        {&&op5D, CyclesMain[0x5D]}, {&&op5E, CyclesMain[0x5E]}, {&&op5F, CyclesMain[0x5F]},
        {&&op60, CyclesMain[0x60]}, {&&op61, CyclesMain[0x61]}, {&&op62, CyclesMain[0x62]},
        {&&op63, CyclesMain[0x63]}, {&&op64, CyclesMain[0x64]}, {&&op65, CyclesMain[0x65]},
        {&&op66, CyclesMain[0x66]}, {&&op67, CyclesMain[0x67]}, {&&op68, CyclesMain[0x68]},
        {&&op69, CyclesMain[0x69]}, {&&op6A, CyclesMain[0x6A]}, {&&op6B, CyclesMain[0x6B]},
        {&&op6C, CyclesMain[0x6C]}, {&&op6D, CyclesMain[0x6D]}, {&&op6E, CyclesMain[0x6E]},
        {&&op6F, CyclesMain[0x6F]}, {&&op70, CyclesMain[0x70]}, {&&op71, CyclesMain[0x71]},
        {&&op72, CyclesMain[0x72]}, {&&op73, CyclesMain[0x73]}, {&&op74, CyclesMain[0x74]},
        {&&op75, CyclesMain[0x75]}, {&&op76, CyclesMain[0x76]}, {&&op77, CyclesMain[0x77]},
        {&&op78, CyclesMain[0x78]}, {&&op79, CyclesMain[0x79]}, {&&op7A, CyclesMain[0x7A]},
        {&&op7B, CyclesMain[0x7B]}, {&&op7C, CyclesMain[0x7C]}, {&&op7D, CyclesMain[0x7D]},
        {&&op7E, CyclesMain[0x7E]}, {&&op7F, CyclesMain[0x7F]}, {&&op80, CyclesMain[0x80]},
        {&&op81, CyclesMain[0x81]}, {&&op82, CyclesMain[0x82]}, {&&op83, CyclesMain[0x83]},
        {&&op84, CyclesMain[0x84]}, {&&op85, CyclesMain[0x85]}, {&&op86, CyclesMain[0x86]},
        {&&op87, CyclesMain[0x87]}, {&&op88, CyclesMain[0x88]}, {&&op89, CyclesMain[0x89]},
        {&&op8A, CyclesMain[0x8A]}, {&&op8B, CyclesMain[0x8B]}, {&&op8C, CyclesMain[0x8C]},
        {&&op8D, CyclesMain[0x8D]}, {&&op8E, CyclesMain[0x8E]}, {&&op8F, CyclesMain[0x8F]},
        {&&op90, CyclesMain[0x90]}, {&&op91, CyclesMain[0x91]}, {&&op92, CyclesMain[0x92]},
        {&&op93, CyclesMain[0x93]}, {&&op94, CyclesMain[0x94]}, {&&op95, CyclesMain[0x95]},
        {&&op96, CyclesMain[0x96]}, {&&op97, CyclesMain[0x97]}, {&&op98, CyclesMain[0x98]},
        {&&op99, CyclesMain[0x99]}, {&&op9A, CyclesMain[0x9A]}, {&&op9B, CyclesMain[0x9B]},
        {&&op9C, CyclesMain[0x9C]}, {&&op9D, CyclesMain[0x9D]}, {&&op9E, CyclesMain[0x9E]},
        {&&op9F, CyclesMain[0x9F]}, {&&opA0, CyclesMain[0xA0]}, {&&opA1, CyclesMain[0xA1]},
        {&&opA2, CyclesMain[0xA2]}, {&&opA3, CyclesMain[0xA3]}, {&&opA4, CyclesMain[0xA4]},
        {&&opA5, CyclesMain[0xA5]}, {&&opA6, CyclesMain[0xA6]}, {&&opA7, CyclesMain[0xA7]},
        {&&opA8, CyclesMain[0xA8]}, {&&opA9, CyclesMain[0xA9]}, {&&opAA, CyclesMain[0xAA]},
        {&&opAB, CyclesMain[0xAB]}, {&&opAC, CyclesMain[0xAC]}, {&&opAD, CyclesMain[0xAD]},
        {&&opAE, CyclesMain[0xAE]}, {&&opAF, CyclesMain[0xAF]}, {&&opB0, CyclesMain[0xB0]},
        {&&opB1, CyclesMain[0xB1]}, {&&opB2, CyclesMain[0xB2]}, {&&opB3, CyclesMain[0xB3]},
        {&&opB4, CyclesMain[0xB4]}, {&&opB5, CyclesMain[0xB5]}, {&&opB6, CyclesMain[0xB6]},
        {&&opB7, CyclesMain[0xB7]}, {&&opB8, CyclesMain[0xB8]}, {&&opB9, CyclesMain[0xB9]},
        {&&opBA, CyclesMain[0xBA]}, {&&opBB, CyclesMain[0xBB]}, {&&opBC, CyclesMain[0xBC]},
        {&&opBD, CyclesMain[0xBD]}, {&&opBE, CyclesMain[0xBE]}, {&&opBF, CyclesMain[0xBF]},
        {&&opC0, CyclesMain[0xC0]}, {&&opC1, CyclesMain[0xC1]}, {&&opC2, CyclesMain[0xC2]},
        {&&opC3, CyclesMain[0xC3]}, {&&opC4, CyclesMain[0xC4]}, {&&opC5, CyclesMain[0xC5]},
        {&&opC6, CyclesMain[0xC6]}, {&&opC7, CyclesMain[0xC7]}, {&&opC8, CyclesMain[0xC8]},
        {&&opC9, CyclesMain[0xC9]}, {&&opCA, CyclesMain[0xCA]}, {&&opCB, CyclesMain[0xCB]},
        {&&opCC, CyclesMain[0xCC]}, {&&opCD, CyclesMain[0xCD]}, {&&opCE, CyclesMain[0xCE]},
        {&&opCF, CyclesMain[0xCF]}, {&&opD0, CyclesMain[0xD0]}, {&&opD1, CyclesMain[0xD1]},
        {&&opD2, CyclesMain[0xD2]}, {&&opD3, CyclesMain[0xD3]}, {&&opD4, CyclesMain[0xD4]},
        {&&opD5, CyclesMain[0xD5]}, {&&opD6, CyclesMain[0xD6]}, {&&opD7, CyclesMain[0xD7]},
        {&&opD8, CyclesMain[0xD8]}, {&&opD9, CyclesMain[0xD9]}, {&&opDA, CyclesMain[0xDA]},
        {&&opDB, CyclesMain[0xDB]}, {&&opDC, CyclesMain[0xDC]}, {&&opDD, CyclesMain[0xDD]},
        {&&opDE, CyclesMain[0xDE]}, {&&opDF, CyclesMain[0xDF]}, {&&opE0, CyclesMain[0xE0]},
        {&&opE1, CyclesMain[0xE1]}, {&&opE2, CyclesMain[0xE2]}, {&&opE3, CyclesMain[0xE3]},
        {&&opE4, CyclesMain[0xE4]}, {&&opE5, CyclesMain[0xE5]}, {&&opE6, CyclesMain[0xE6]},
        {&&opE7, CyclesMain[0xE7]}, {&&opE8, CyclesMain[0xE8]}, {&&opE9, CyclesMain[0xE9]},
        {&&opEA, CyclesMain[0xEA]}, {&&opEB, CyclesMain[0xEB]}, {&&opEC, CyclesMain[0xEC]},
        {&&opED, CyclesMain[0xED]}, {&&opEE, CyclesMain[0xEE]}, {&&opEF, CyclesMain[0xEF]},
        {&&opF0, CyclesMain[0xF0]}, {&&opF1, CyclesMain[0xF1]}, {&&opF2, CyclesMain[0xF2]},
        {&&opF3, CyclesMain[0xF3]}, {&&opF4, CyclesMain[0xF4]}, {&&opF5, CyclesMain[0xF5]},
        {&&opF6, CyclesMain[0xF6]}, {&&opF7, CyclesMain[0xF7]}, {&&opF8, CyclesMain[0xF8]},
        {&&opF9, CyclesMain[0xF9]}, {&&opFA, CyclesMain[0xFA]}, {&&opFB, CyclesMain[0xFB]},
        {&&opFC, CyclesMain[0xFC]}, {&&opFD, CyclesMain[0xFD]}, {&&opFE, CyclesMain[0xFE]},
        {&&opFF, CyclesMain[0xFF]},
    };
    // After DD or FD: the opcodes that name HL, H, L or the byte at HL, with their CyclesXX costs;
    // every other opcode runs its unprefixed code at no cost (its conditional forms through the
    // free* labels, which charge nothing for a taken branch either).
    static const Entry indexed[256] = {
        {&&op00, 0},
        {&&op01, 0},
        {&&op02, 0},
        {&&op03, 0},
        {&&op04, 0},
        {&&op05, 0},
        {&&op06, 0},
        {&&op07, 0},
        {&&op08, 0},
        {&&xx09, CyclesXX[0x09]},
        {&&op0A, 0},
        {&&op0B, 0},
        {&&op0C, 0},
        {&&op0D, 0},
        {&&op0E, 0},
        {&&op0F, 0},
        {&&op10, 0},
        {&&op11, 0},
        {&&op12, 0},
        {&&op13, 0},
        {&&op14, 0},
        {&&op15, 0},
        {&&op16, 0},
        {&&op17, 0},
        {&&op18, 0},
        {&&xx19, CyclesXX[0x19]},
        {&&op1A, 0},
        {&&op1B, 0},
        {&&op1C, 0},
        {&&op1D, 0},
        {&&op1E, 0},
        {&&op1F, 0},
        {&&freeJR0, 0},
        {&&xx21, CyclesXX[0x21]},
        {&&xx22, CyclesXX[0x22]},
        {&&xx23, CyclesXX[0x23]},
        {&&xx24, CyclesXX[0x24]},
        {&&xx25, CyclesXX[0x25]},
        {&&xx26, CyclesXX[0x26]},
        {&&op27, 0},
        {&&freeJR1, 0},
        {&&xx29, CyclesXX[0x29]},
        {&&xx2A, CyclesXX[0x2A]},
        {&&xx2B, CyclesXX[0x2B]},
        {&&xx2C, CyclesXX[0x2C]},
        {&&xx2D, CyclesXX[0x2D]},
        {&&xx2E, CyclesXX[0x2E]},
        {&&op2F, 0},
        {&&freeJR2, 0},
        {&&op31, 0},
        {&&op32, 0},
        {&&op33, 0},
        {&&xx34, CyclesXX[0x34]},
        {&&xx35, CyclesXX[0x35]},
        {&&xx36, CyclesXX[0x36]},
        {&&op37, 0},
        {&&freeJR3, 0},
        {&&xx39, CyclesXX[0x39]},
        {&&op3A, 0},
        {&&op3B, 0},
        {&&op3C, 0},
        {&&op3D, 0},
        {&&op3E, 0},
        {&&op3F, 0},
        {&&op40, 0},
        {&&op41, 0},
        {&&op42, 0},
        {&&op43, 0},
        {&&xx44, CyclesXX[0x44]},
        {&&xx45, CyclesXX[0x45]},
        {&&xx46, CyclesXX[0x46]},
        {&&op47, 0},
        {&&op48, 0},
        {&&op49, 0},
        {&&op4A, 0},
        {&&op4B, 0},
        {&&xx4C, CyclesXX[0x4C]},
        {&&xx4D, CyclesXX[0x4D]},
        {&&xx4E, CyclesXX[0x4E]},
        {&&op4F, 0},
        {&&op50, 0},
        {&&op51, 0},
        {&&op52, 0},
        {&&op53, 0},
        {&&xx54, CyclesXX[0x54]},
        {&&xx55, CyclesXX[0x55]},
        {&&xx56, CyclesXX[0x56]},
        {&&op57, 0},
        {&&op58, 0},
        {&&op59, 0},
        {&&op5A, 0},
        {&&op5B, 0},
        {&&xx5C, CyclesXX[0x5C]},
        {&&xx5D, CyclesXX[0x5D]},
        {&&xx5E, CyclesXX[0x5E]},
        {&&op5F, 0},
        {&&xx60, CyclesXX[0x60]},
        {&&xx61, CyclesXX[0x61]},
        {&&xx62, CyclesXX[0x62]},
        {&&xx63, CyclesXX[0x63]},
        {&&xx64, CyclesXX[0x64]},
        {&&xx65, CyclesXX[0x65]},
        {&&xx66, CyclesXX[0x66]},
        {&&xx67, CyclesXX[0x67]},
        {&&xx68, CyclesXX[0x68]},
        {&&xx69, CyclesXX[0x69]},
        {&&xx6A, CyclesXX[0x6A]},
        {&&xx6B, CyclesXX[0x6B]},
        {&&xx6C, CyclesXX[0x6C]},
        {&&xx6D, CyclesXX[0x6D]},
        {&&xx6E, CyclesXX[0x6E]},
        {&&xx6F, CyclesXX[0x6F]},
        {&&xx70, CyclesXX[0x70]},
        {&&xx71, CyclesXX[0x71]},
        {&&xx72, CyclesXX[0x72]},
        {&&xx73, CyclesXX[0x73]},
        {&&xx74, CyclesXX[0x74]},
        {&&xx75, CyclesXX[0x75]},
        {&&xx76, CyclesXX[0x76]},
        {&&xx77, CyclesXX[0x77]},
        {&&op78, 0},
        {&&op79, 0},
        {&&op7A, 0},
        {&&op7B, 0},
        {&&xx7C, CyclesXX[0x7C]},
        {&&xx7D, CyclesXX[0x7D]},
        {&&xx7E, CyclesXX[0x7E]},
        {&&op7F, 0},
        {&&op80, 0},
        {&&op81, 0},
        {&&op82, 0},
        {&&op83, 0},
        {&&xx84, CyclesXX[0x84]},
        {&&xx85, CyclesXX[0x85]},
        {&&xx86, CyclesXX[0x86]},
        {&&op87, 0},
        {&&op88, 0},
        {&&op89, 0},
        {&&op8A, 0},
        {&&op8B, 0},
        {&&xx8C, CyclesXX[0x8C]},
        {&&xx8D, CyclesXX[0x8D]},
        {&&xx8E, CyclesXX[0x8E]},
        {&&op8F, 0},
        {&&op90, 0},
        {&&op91, 0},
        {&&op92, 0},
        {&&op93, 0},
        {&&xx94, CyclesXX[0x94]},
        {&&xx95, CyclesXX[0x95]},
        {&&xx96, CyclesXX[0x96]},
        {&&op97, 0},
        {&&op98, 0},
        {&&op99, 0},
        {&&op9A, 0},
        {&&op9B, 0},
        {&&xx9C, CyclesXX[0x9C]},
        {&&xx9D, CyclesXX[0x9D]},
        {&&xx9E, CyclesXX[0x9E]},
        {&&op9F, 0},
        {&&opA0, 0},
        {&&opA1, 0},
        {&&opA2, 0},
        {&&opA3, 0},
        {&&xxA4, CyclesXX[0xA4]},
        {&&xxA5, CyclesXX[0xA5]},
        {&&xxA6, CyclesXX[0xA6]},
        {&&opA7, 0},
        {&&opA8, 0},
        {&&opA9, 0},
        {&&opAA, 0},
        {&&opAB, 0},
        {&&xxAC, CyclesXX[0xAC]},
        {&&xxAD, CyclesXX[0xAD]},
        {&&xxAE, CyclesXX[0xAE]},
        {&&opAF, 0},
        {&&opB0, 0},
        {&&opB1, 0},
        {&&opB2, 0},
        {&&opB3, 0},
        {&&xxB4, CyclesXX[0xB4]},
        {&&xxB5, CyclesXX[0xB5]},
        {&&xxB6, CyclesXX[0xB6]},
        {&&opB7, 0},
        {&&opB8, 0},
        {&&opB9, 0},
        {&&opBA, 0},
        {&&opBB, 0},
        {&&xxBC, CyclesXX[0xBC]},
        {&&xxBD, CyclesXX[0xBD]},
        {&&xxBE, CyclesXX[0xBE]},
        {&&opBF, 0},
        {&&freeRET0, 0},
        {&&opC1, 0},
        {&&opC2, 0},
        {&&opC3, 0},
        {&&freeCALL0, 0},
        {&&opC5, 0},
        {&&opC6, 0},
        {&&opC7, 0},
        {&&freeRET1, 0},
        {&&opC9, 0},
        {&&opCA, 0},
        {&&xxCB, CyclesXX[0xCB]},
        {&&freeCALL1, 0},
        {&&opCD, 0},
        {&&opCE, 0},
        {&&opCF, 0},
        {&&freeRET2, 0},
        {&&opD1, 0},
        {&&opD2, 0},
        {&&opD3, 0},
        {&&freeCALL2, 0},
        {&&opD5, 0},
        {&&opD6, 0},
        {&&opD7, 0},
        {&&freeRET3, 0},
        {&&opD9, 0},
        {&&opDA, 0},
        {&&opDB, 0},
        {&&freeCALL3, 0},
        {&&xxPrefix, CyclesXX[0xDD]},
        {&&opDE, 0},
        {&&opDF, 0},
        {&&freeRET4, 0},
        {&&xxE1, CyclesXX[0xE1]},
        {&&opE2, 0},
        {&&xxE3, CyclesXX[0xE3]},
        {&&freeCALL4, 0},
        {&&xxE5, CyclesXX[0xE5]},
        {&&opE6, 0},
        {&&opE7, 0},
        {&&freeRET5, 0},
        {&&xxE9, CyclesXX[0xE9]},
        {&&opEA, 0},
        {&&opEB, 0},
        {&&freeCALL5, 0},
        {&&xxED, CyclesXX[0xED]},
        {&&opEE, 0},
        {&&opEF, 0},
        {&&freeRET6, 0},
        {&&opF1, 0},
        {&&opF2, 0},
        {&&opF3, 0},
        {&&freeCALL6, 0},
        {&&opF5, 0},
        {&&opF6, 0},
        {&&opF7, 0},
        {&&freeRET7, 0},
        {&&xxF9, CyclesXX[0xF9]},
        {&&opFA, 0},
        {&&opFB, 0},
        {&&freeCALL7, 0},
        {&&xxPrefix, CyclesXX[0xFD]},
        {&&opFE, 0},
        {&&opFF, 0},
    };
    // After CB, with the CyclesCB costs.
    static const Entry bitOps[256] = {
        {&&cb00, CyclesCB[0x00]}, {&&cb01, CyclesCB[0x01]}, {&&cb02, CyclesCB[0x02]},
        {&&cb03, CyclesCB[0x03]}, {&&cb04, CyclesCB[0x04]}, {&&cb05, CyclesCB[0x05]},
        {&&cb06, CyclesCB[0x06]}, {&&cb07, CyclesCB[0x07]}, {&&cb08, CyclesCB[0x08]},
        {&&cb09, CyclesCB[0x09]}, {&&cb0A, CyclesCB[0x0A]}, {&&cb0B, CyclesCB[0x0B]},
        {&&cb0C, CyclesCB[0x0C]}, {&&cb0D, CyclesCB[0x0D]}, {&&cb0E, CyclesCB[0x0E]},
        {&&cb0F, CyclesCB[0x0F]}, {&&cb10, CyclesCB[0x10]}, {&&cb11, CyclesCB[0x11]},
        {&&cb12, CyclesCB[0x12]}, {&&cb13, CyclesCB[0x13]}, {&&cb14, CyclesCB[0x14]},
        {&&cb15, CyclesCB[0x15]}, {&&cb16, CyclesCB[0x16]}, {&&cb17, CyclesCB[0x17]},
        {&&cb18, CyclesCB[0x18]}, {&&cb19, CyclesCB[0x19]}, {&&cb1A, CyclesCB[0x1A]},
        {&&cb1B, CyclesCB[0x1B]}, {&&cb1C, CyclesCB[0x1C]}, {&&cb1D, CyclesCB[0x1D]},
        {&&cb1E, CyclesCB[0x1E]}, {&&cb1F, CyclesCB[0x1F]}, {&&cb20, CyclesCB[0x20]},
        {&&cb21, CyclesCB[0x21]}, {&&cb22, CyclesCB[0x22]}, {&&cb23, CyclesCB[0x23]},
        {&&cb24, CyclesCB[0x24]}, {&&cb25, CyclesCB[0x25]}, {&&cb26, CyclesCB[0x26]},
        {&&cb27, CyclesCB[0x27]}, {&&cb28, CyclesCB[0x28]}, {&&cb29, CyclesCB[0x29]},
        {&&cb2A, CyclesCB[0x2A]}, {&&cb2B, CyclesCB[0x2B]}, {&&cb2C, CyclesCB[0x2C]},
        {&&cb2D, CyclesCB[0x2D]}, {&&cb2E, CyclesCB[0x2E]}, {&&cb2F, CyclesCB[0x2F]},
        {&&cb30, CyclesCB[0x30]}, {&&cb31, CyclesCB[0x31]}, {&&cb32, CyclesCB[0x32]},
        {&&cb33, CyclesCB[0x33]}, {&&cb34, CyclesCB[0x34]}, {&&cb35, CyclesCB[0x35]},
        {&&cb36, CyclesCB[0x36]}, {&&cb37, CyclesCB[0x37]}, {&&cb38, CyclesCB[0x38]},
        {&&cb39, CyclesCB[0x39]}, {&&cb3A, CyclesCB[0x3A]}, {&&cb3B, CyclesCB[0x3B]},
        {&&cb3C, CyclesCB[0x3C]}, {&&cb3D, CyclesCB[0x3D]}, {&&cb3E, CyclesCB[0x3E]},
        {&&cb3F, CyclesCB[0x3F]}, {&&cb40, CyclesCB[0x40]}, {&&cb41, CyclesCB[0x41]},
        {&&cb42, CyclesCB[0x42]}, {&&cb43, CyclesCB[0x43]}, {&&cb44, CyclesCB[0x44]},
        {&&cb45, CyclesCB[0x45]}, {&&cb46, CyclesCB[0x46]}, {&&cb47, CyclesCB[0x47]},
        {&&cb48, CyclesCB[0x48]}, {&&cb49, CyclesCB[0x49]}, {&&cb4A, CyclesCB[0x4A]},
        {&&cb4B, CyclesCB[0x4B]}, {&&cb4C, CyclesCB[0x4C]}, {&&cb4D, CyclesCB[0x4D]},
        {&&cb4E, CyclesCB[0x4E]}, {&&cb4F, CyclesCB[0x4F]}, {&&cb50, CyclesCB[0x50]},
        {&&cb51, CyclesCB[0x51]}, {&&cb52, CyclesCB[0x52]}, {&&cb53, CyclesCB[0x53]},
        {&&cb54, CyclesCB[0x54]}, {&&cb55, CyclesCB[0x55]}, {&&cb56, CyclesCB[0x56]},
        {&&cb57, CyclesCB[0x57]}, {&&cb58, CyclesCB[0x58]}, {&&cb59, CyclesCB[0x59]},
        {&&cb5A, CyclesCB[0x5A]}, {&&cb5B, CyclesCB[0x5B]}, {&&cb5C, CyclesCB[0x5C]},
        {&&cb5D, CyclesCB[0x5D]}, {&&cb5E, CyclesCB[0x5E]}, {&&cb5F, CyclesCB[0x5F]},
        {&&cb60, CyclesCB[0x60]}, {&&cb61, CyclesCB[0x61]}, {&&cb62, CyclesCB[0x62]},
        {&&cb63, CyclesCB[0x63]}, {&&cb64, CyclesCB[0x64]}, {&&cb65, CyclesCB[0x65]},
        {&&cb66, CyclesCB[0x66]}, {&&cb67, CyclesCB[0x67]}, {&&cb68, CyclesCB[0x68]},
        {&&cb69, CyclesCB[0x69]}, {&&cb6A, CyclesCB[0x6A]}, {&&cb6B, CyclesCB[0x6B]},
        {&&cb6C, CyclesCB[0x6C]}, {&&cb6D, CyclesCB[0x6D]}, {&&cb6E, CyclesCB[0x6E]},
        {&&cb6F, CyclesCB[0x6F]}, {&&cb70, CyclesCB[0x70]}, {&&cb71, CyclesCB[0x71]},
        {&&cb72, CyclesCB[0x72]}, {&&cb73, CyclesCB[0x73]}, {&&cb74, CyclesCB[0x74]},
        {&&cb75, CyclesCB[0x75]}, {&&cb76, CyclesCB[0x76]}, {&&cb77, CyclesCB[0x77]},
        {&&cb78, CyclesCB[0x78]}, {&&cb79, CyclesCB[0x79]}, {&&cb7A, CyclesCB[0x7A]},
        {&&cb7B, CyclesCB[0x7B]}, {&&cb7C, CyclesCB[0x7C]}, {&&cb7D, CyclesCB[0x7D]},
        {&&cb7E, CyclesCB[0x7E]}, {&&cb7F, CyclesCB[0x7F]}, {&&cb80, CyclesCB[0x80]},
        {&&cb81, CyclesCB[0x81]}, {&&cb82, CyclesCB[0x82]}, {&&cb83, CyclesCB[0x83]},
        {&&cb84, CyclesCB[0x84]}, {&&cb85, CyclesCB[0x85]}, {&&cb86, CyclesCB[0x86]},
        {&&cb87, CyclesCB[0x87]}, {&&cb88, CyclesCB[0x88]}, {&&cb89, CyclesCB[0x89]},
        {&&cb8A, CyclesCB[0x8A]}, {&&cb8B, CyclesCB[0x8B]}, {&&cb8C, CyclesCB[0x8C]},
        {&&cb8D, CyclesCB[0x8D]}, {&&cb8E, CyclesCB[0x8E]}, {&&cb8F, CyclesCB[0x8F]},
        {&&cb90, CyclesCB[0x90]}, {&&cb91, CyclesCB[0x91]}, {&&cb92, CyclesCB[0x92]},
        {&&cb93, CyclesCB[0x93]}, {&&cb94, CyclesCB[0x94]}, {&&cb95, CyclesCB[0x95]},
        {&&cb96, CyclesCB[0x96]}, {&&cb97, CyclesCB[0x97]}, {&&cb98, CyclesCB[0x98]},
        {&&cb99, CyclesCB[0x99]}, {&&cb9A, CyclesCB[0x9A]}, {&&cb9B, CyclesCB[0x9B]},
        {&&cb9C, CyclesCB[0x9C]}, {&&cb9D, CyclesCB[0x9D]}, {&&cb9E, CyclesCB[0x9E]},
        {&&cb9F, CyclesCB[0x9F]}, {&&cbA0, CyclesCB[0xA0]}, {&&cbA1, CyclesCB[0xA1]},
        {&&cbA2, CyclesCB[0xA2]}, {&&cbA3, CyclesCB[0xA3]}, {&&cbA4, CyclesCB[0xA4]},
        {&&cbA5, CyclesCB[0xA5]}, {&&cbA6, CyclesCB[0xA6]}, {&&cbA7, CyclesCB[0xA7]},
        {&&cbA8, CyclesCB[0xA8]}, {&&cbA9, CyclesCB[0xA9]}, {&&cbAA, CyclesCB[0xAA]},
        {&&cbAB, CyclesCB[0xAB]}, {&&cbAC, CyclesCB[0xAC]}, {&&cbAD, CyclesCB[0xAD]},
        {&&cbAE, CyclesCB[0xAE]}, {&&cbAF, CyclesCB[0xAF]}, {&&cbB0, CyclesCB[0xB0]},
        {&&cbB1, CyclesCB[0xB1]}, {&&cbB2, CyclesCB[0xB2]}, {&&cbB3, CyclesCB[0xB3]},
        {&&cbB4, CyclesCB[0xB4]}, {&&cbB5, CyclesCB[0xB5]}, {&&cbB6, CyclesCB[0xB6]},
        {&&cbB7, CyclesCB[0xB7]}, {&&cbB8, CyclesCB[0xB8]}, {&&cbB9, CyclesCB[0xB9]},
        {&&cbBA, CyclesCB[0xBA]}, {&&cbBB, CyclesCB[0xBB]}, {&&cbBC, CyclesCB[0xBC]},
        {&&cbBD, CyclesCB[0xBD]}, {&&cbBE, CyclesCB[0xBE]}, {&&cbBF, CyclesCB[0xBF]},
        {&&cbC0, CyclesCB[0xC0]}, {&&cbC1, CyclesCB[0xC1]}, {&&cbC2, CyclesCB[0xC2]},
        {&&cbC3, CyclesCB[0xC3]}, {&&cbC4, CyclesCB[0xC4]}, {&&cbC5, CyclesCB[0xC5]},
        {&&cbC6, CyclesCB[0xC6]}, {&&cbC7, CyclesCB[0xC7]}, {&&cbC8, CyclesCB[0xC8]},
        {&&cbC9, CyclesCB[0xC9]}, {&&cbCA, CyclesCB[0xCA]}, {&&cbCB, CyclesCB[0xCB]},
        {&&cbCC, CyclesCB[0xCC]}, {&&cbCD, CyclesCB[0xCD]}, {&&cbCE, CyclesCB[0xCE]},
        {&&cbCF, CyclesCB[0xCF]}, {&&cbD0, CyclesCB[0xD0]}, {&&cbD1, CyclesCB[0xD1]},
        {&&cbD2, CyclesCB[0xD2]}, {&&cbD3, CyclesCB[0xD3]}, {&&cbD4, CyclesCB[0xD4]},
        {&&cbD5, CyclesCB[0xD5]}, {&&cbD6, CyclesCB[0xD6]}, {&&cbD7, CyclesCB[0xD7]},
        {&&cbD8, CyclesCB[0xD8]}, {&&cbD9, CyclesCB[0xD9]}, {&&cbDA, CyclesCB[0xDA]},
        {&&cbDB, CyclesCB[0xDB]}, {&&cbDC, CyclesCB[0xDC]}, {&&cbDD, CyclesCB[0xDD]},
        {&&cbDE, CyclesCB[0xDE]}, {&&cbDF, CyclesCB[0xDF]}, {&&cbE0, CyclesCB[0xE0]},
        {&&cbE1, CyclesCB[0xE1]}, {&&cbE2, CyclesCB[0xE2]}, {&&cbE3, CyclesCB[0xE3]},
        {&&cbE4, CyclesCB[0xE4]}, {&&cbE5, CyclesCB[0xE5]}, {&&cbE6, CyclesCB[0xE6]},
        {&&cbE7, CyclesCB[0xE7]}, {&&cbE8, CyclesCB[0xE8]}, {&&cbE9, CyclesCB[0xE9]},
        {&&cbEA, CyclesCB[0xEA]}, {&&cbEB, CyclesCB[0xEB]}, {&&cbEC, CyclesCB[0xEC]},
        {&&cbED, CyclesCB[0xED]}, {&&cbEE, CyclesCB[0xEE]}, {&&cbEF, CyclesCB[0xEF]},
        {&&cbF0, CyclesCB[0xF0]}, {&&cbF1, CyclesCB[0xF1]}, {&&cbF2, CyclesCB[0xF2]},
        {&&cbF3, CyclesCB[0xF3]}, {&&cbF4, CyclesCB[0xF4]}, {&&cbF5, CyclesCB[0xF5]},
        {&&cbF6, CyclesCB[0xF6]}, {&&cbF7, CyclesCB[0xF7]}, {&&cbF8, CyclesCB[0xF8]},
        {&&cbF9, CyclesCB[0xF9]}, {&&cbFA, CyclesCB[0xFA]}, {&&cbFB, CyclesCB[0xFB]},
        {&&cbFC, CyclesCB[0xFC]}, {&&cbFD, CyclesCB[0xFD]}, {&&cbFE, CyclesCB[0xFE]},
        {&&cbFF, CyclesCB[0xFF]},
    };
    // DD CB d op / FD CB d op by the operation byte, with the CyclesXXCB costs. Only the memory
    // forms act, except BIT, whose every form tests the memory byte; the other register-naming
    // forms do nothing: no access at the operand address, no register or flag change, no cost.
    static const Entry indexedBitOps[256] = {
        {&&xxcbNothing, CyclesXXCB[0x00]}, {&&xxcbNothing, CyclesXXCB[0x01]},
        {&&xxcbNothing, CyclesXXCB[0x02]}, {&&xxcbNothing, CyclesXXCB[0x03]},
        {&&xxcbNothing, CyclesXXCB[0x04]}, {&&xxcbNothing, CyclesXXCB[0x05]},
        {&&xxcbRotate0, CyclesXXCB[0x06]}, {&&xxcbNothing, CyclesXXCB[0x07]},
        {&&xxcbNothing, CyclesXXCB[0x08]}, {&&xxcbNothing, CyclesXXCB[0x09]},
        {&&xxcbNothing, CyclesXXCB[0x0A]}, {&&xxcbNothing, CyclesXXCB[0x0B]},
        {&&xxcbNothing, CyclesXXCB[0x0C]}, {&&xxcbNothing, CyclesXXCB[0x0D]},
        {&&xxcbRotate1, CyclesXXCB[0x0E]}, {&&xxcbNothing, CyclesXXCB[0x0F]},
        {&&xxcbNothing, CyclesXXCB[0x10]}, {&&xxcbNothing, CyclesXXCB[0x11]},
        {&&xxcbNothing, CyclesXXCB[0x12]}, {&&xxcbNothing, CyclesXXCB[0x13]},
        {&&xxcbNothing, CyclesXXCB[0x14]}, {&&xxcbNothing, CyclesXXCB[0x15]},
        {&&xxcbRotate2, CyclesXXCB[0x16]}, {&&xxcbNothing, CyclesXXCB[0x17]},
        {&&xxcbNothing, CyclesXXCB[0x18]}, {&&xxcbNothing, CyclesXXCB[0x19]},
        {&&xxcbNothing, CyclesXXCB[0x1A]}, {&&xxcbNothing, CyclesXXCB[0x1B]},
        {&&xxcbNothing, CyclesXXCB[0x1C]}, {&&xxcbNothing, CyclesXXCB[0x1D]},
        {&&xxcbRotate3, CyclesXXCB[0x1E]}, {&&xxcbNothing, CyclesXXCB[0x1F]},
        {&&xxcbNothing, CyclesXXCB[0x20]}, {&&xxcbNothing, CyclesXXCB[0x21]},
        {&&xxcbNothing, CyclesXXCB[0x22]}, {&&xxcbNothing, CyclesXXCB[0x23]},
        {&&xxcbNothing, CyclesXXCB[0x24]}, {&&xxcbNothing, CyclesXXCB[0x25]},
        {&&xxcbRotate4, CyclesXXCB[0x26]}, {&&xxcbNothing, CyclesXXCB[0x27]},
        {&&xxcbNothing, CyclesXXCB[0x28]}, {&&xxcbNothing, CyclesXXCB[0x29]},
        {&&xxcbNothing, CyclesXXCB[0x2A]}, {&&xxcbNothing, CyclesXXCB[0x2B]},
        {&&xxcbNothing, CyclesXXCB[0x2C]}, {&&xxcbNothing, CyclesXXCB[0x2D]},
        {&&xxcbRotate5, CyclesXXCB[0x2E]}, {&&xxcbNothing, CyclesXXCB[0x2F]},
        {&&xxcbNothing, CyclesXXCB[0x30]}, {&&xxcbNothing, CyclesXXCB[0x31]},
        {&&xxcbNothing, CyclesXXCB[0x32]}, {&&xxcbNothing, CyclesXXCB[0x33]},
        {&&xxcbNothing, CyclesXXCB[0x34]}, {&&xxcbNothing, CyclesXXCB[0x35]},
        {&&xxcbRotate6, CyclesXXCB[0x36]}, {&&xxcbNothing, CyclesXXCB[0x37]},
        {&&xxcbNothing, CyclesXXCB[0x38]}, {&&xxcbNothing, CyclesXXCB[0x39]},
        {&&xxcbNothing, CyclesXXCB[0x3A]}, {&&xxcbNothing, CyclesXXCB[0x3B]},
        {&&xxcbNothing, CyclesXXCB[0x3C]}, {&&xxcbNothing, CyclesXXCB[0x3D]},
        {&&xxcbRotate7, CyclesXXCB[0x3E]}, {&&xxcbNothing, CyclesXXCB[0x3F]},
        {&&xxcbBit0, CyclesXXCB[0x40]},    {&&xxcbBit0, CyclesXXCB[0x41]},
        {&&xxcbBit0, CyclesXXCB[0x42]},    {&&xxcbBit0, CyclesXXCB[0x43]},
        {&&xxcbBit0, CyclesXXCB[0x44]},    {&&xxcbBit0, CyclesXXCB[0x45]},
        {&&xxcbBit0, CyclesXXCB[0x46]},    {&&xxcbBit0, CyclesXXCB[0x47]},
        {&&xxcbBit1, CyclesXXCB[0x48]},    {&&xxcbBit1, CyclesXXCB[0x49]},
        {&&xxcbBit1, CyclesXXCB[0x4A]},    {&&xxcbBit1, CyclesXXCB[0x4B]},
        {&&xxcbBit1, CyclesXXCB[0x4C]},    {&&xxcbBit1, CyclesXXCB[0x4D]},
        {&&xxcbBit1, CyclesXXCB[0x4E]},    {&&xxcbBit1, CyclesXXCB[0x4F]},
        {&&xxcbBit2, CyclesXXCB[0x50]},    {&&xxcbBit2, CyclesXXCB[0x51]},
        {&&xxcbBit2, CyclesXXCB[0x52]},    {&&xxcbBit2, CyclesXXCB[0x53]},
        {&&xxcbBit2, CyclesXXCB[0x54]},    {&&xxcbBit2, CyclesXXCB[0x55]},
        {&&xxcbBit2, CyclesXXCB[0x56]},    {&&xxcbBit2, CyclesXXCB[0x57]},
        {&&xxcbBit3, CyclesXXCB[0x58]},    {&&xxcbBit3, CyclesXXCB[0x59]},
        {&&xxcbBit3, CyclesXXCB[0x5A]},    {&&xxcbBit3, CyclesXXCB[0x5B]},
        {&&xxcbBit3, CyclesXXCB[0x5C]},    {&&xxcbBit3, CyclesXXCB[0x5D]},
        {&&xxcbBit3, CyclesXXCB[0x5E]},    {&&xxcbBit3, CyclesXXCB[0x5F]},
        {&&xxcbBit4, CyclesXXCB[0x60]},    {&&xxcbBit4, CyclesXXCB[0x61]},
        {&&xxcbBit4, CyclesXXCB[0x62]},    {&&xxcbBit4, CyclesXXCB[0x63]},
        {&&xxcbBit4, CyclesXXCB[0x64]},    {&&xxcbBit4, CyclesXXCB[0x65]},
        {&&xxcbBit4, CyclesXXCB[0x66]},    {&&xxcbBit4, CyclesXXCB[0x67]},
        {&&xxcbBit5, CyclesXXCB[0x68]},    {&&xxcbBit5, CyclesXXCB[0x69]},
        {&&xxcbBit5, CyclesXXCB[0x6A]},    {&&xxcbBit5, CyclesXXCB[0x6B]},
        {&&xxcbBit5, CyclesXXCB[0x6C]},    {&&xxcbBit5, CyclesXXCB[0x6D]},
        {&&xxcbBit5, CyclesXXCB[0x6E]},    {&&xxcbBit5, CyclesXXCB[0x6F]},
        {&&xxcbBit6, CyclesXXCB[0x70]},    {&&xxcbBit6, CyclesXXCB[0x71]},
        {&&xxcbBit6, CyclesXXCB[0x72]},    {&&xxcbBit6, CyclesXXCB[0x73]},
        {&&xxcbBit6, CyclesXXCB[0x74]},    {&&xxcbBit6, CyclesXXCB[0x75]},
        {&&xxcbBit6, CyclesXXCB[0x76]},    {&&xxcbBit6, CyclesXXCB[0x77]},
        {&&xxcbBit7, CyclesXXCB[0x78]},    {&&xxcbBit7, CyclesXXCB[0x79]},
        {&&xxcbBit7, CyclesXXCB[0x7A]},    {&&xxcbBit7, CyclesXXCB[0x7B]},
        {&&xxcbBit7, CyclesXXCB[0x7C]},    {&&xxcbBit7, CyclesXXCB[0x7D]},
        {&&xxcbBit7, CyclesXXCB[0x7E]},    {&&xxcbBit7, CyclesXXCB[0x7F]},
        {&&xxcbNothing, CyclesXXCB[0x80]}, {&&xxcbNothing, CyclesXXCB[0x81]},
        {&&xxcbNothing, CyclesXXCB[0x82]}, {&&xxcbNothing, CyclesXXCB[0x83]},
        {&&xxcbNothing, CyclesXXCB[0x84]}, {&&xxcbNothing, CyclesXXCB[0x85]},
        {&&xxcbReset0, CyclesXXCB[0x86]},  {&&xxcbNothing, CyclesXXCB[0x87]},
        {&&xxcbNothing, CyclesXXCB[0x88]}, {&&xxcbNothing, CyclesXXCB[0x89]},
        {&&xxcbNothing, CyclesXXCB[0x8A]}, {&&xxcbNothing, CyclesXXCB[0x8B]},
        {&&xxcbNothing, CyclesXXCB[0x8C]}, {&&xxcbNothing, CyclesXXCB[0x8D]},
        {&&xxcbReset1, CyclesXXCB[0x8E]},  {&&xxcbNothing, CyclesXXCB[0x8F]},
        {&&xxcbNothing, CyclesXXCB[0x90]}, {&&xxcbNothing, CyclesXXCB[0x91]},
        {&&xxcbNothing, CyclesXXCB[0x92]}, {&&xxcbNothing, CyclesXXCB[0x93]},
        {&&xxcbNothing, CyclesXXCB[0x94]}, {&&xxcbNothing, CyclesXXCB[0x95]},
        {&&xxcbReset2, CyclesXXCB[0x96]},  {&&xxcbNothing, CyclesXXCB[0x97]},
        {&&xxcbNothing, CyclesXXCB[0x98]}, {&&xxcbNothing, CyclesXXCB[0x99]},
        {&&xxcbNothing, CyclesXXCB[0x9A]}, {&&xxcbNothing, CyclesXXCB[0x9B]},
        {&&xxcbNothing, CyclesXXCB[0x9C]}, {&&xxcbNothing, CyclesXXCB[0x9D]},
        {&&xxcbReset3, CyclesXXCB[0x9E]},  {&&xxcbNothing, CyclesXXCB[0x9F]},
        {&&xxcbNothing, CyclesXXCB[0xA0]}, {&&xxcbNothing, CyclesXXCB[0xA1]},
        {&&xxcbNothing, CyclesXXCB[0xA2]}, {&&xxcbNothing, CyclesXXCB[0xA3]},
        {&&xxcbNothing, CyclesXXCB[0xA4]}, {&&xxcbNothing, CyclesXXCB[0xA5]},
        {&&xxcbReset4, CyclesXXCB[0xA6]},  {&&xxcbNothing, CyclesXXCB[0xA7]},
        {&&xxcbNothing, CyclesXXCB[0xA8]}, {&&xxcbNothing, CyclesXXCB[0xA9]},
        {&&xxcbNothing, CyclesXXCB[0xAA]}, {&&xxcbNothing, CyclesXXCB[0xAB]},
        {&&xxcbNothing, CyclesXXCB[0xAC]}, {&&xxcbNothing, CyclesXXCB[0xAD]},
        {&&xxcbReset5, CyclesXXCB[0xAE]},  {&&xxcbNothing, CyclesXXCB[0xAF]},
        {&&xxcbNothing, CyclesXXCB[0xB0]}, {&&xxcbNothing, CyclesXXCB[0xB1]},
        {&&xxcbNothing, CyclesXXCB[0xB2]}, {&&xxcbNothing, CyclesXXCB[0xB3]},
        {&&xxcbNothing, CyclesXXCB[0xB4]}, {&&xxcbNothing, CyclesXXCB[0xB5]},
        {&&xxcbReset6, CyclesXXCB[0xB6]},  {&&xxcbNothing, CyclesXXCB[0xB7]},
        {&&xxcbNothing, CyclesXXCB[0xB8]}, {&&xxcbNothing, CyclesXXCB[0xB9]},
        {&&xxcbNothing, CyclesXXCB[0xBA]}, {&&xxcbNothing, CyclesXXCB[0xBB]},
        {&&xxcbNothing, CyclesXXCB[0xBC]}, {&&xxcbNothing, CyclesXXCB[0xBD]},
        {&&xxcbReset7, CyclesXXCB[0xBE]},  {&&xxcbNothing, CyclesXXCB[0xBF]},
        {&&xxcbNothing, CyclesXXCB[0xC0]}, {&&xxcbNothing, CyclesXXCB[0xC1]},
        {&&xxcbNothing, CyclesXXCB[0xC2]}, {&&xxcbNothing, CyclesXXCB[0xC3]},
        {&&xxcbNothing, CyclesXXCB[0xC4]}, {&&xxcbNothing, CyclesXXCB[0xC5]},
        {&&xxcbSet0, CyclesXXCB[0xC6]},    {&&xxcbNothing, CyclesXXCB[0xC7]},
        {&&xxcbNothing, CyclesXXCB[0xC8]}, {&&xxcbNothing, CyclesXXCB[0xC9]},
        {&&xxcbNothing, CyclesXXCB[0xCA]}, {&&xxcbNothing, CyclesXXCB[0xCB]},
        {&&xxcbNothing, CyclesXXCB[0xCC]}, {&&xxcbNothing, CyclesXXCB[0xCD]},
        {&&xxcbSet1, CyclesXXCB[0xCE]},    {&&xxcbNothing, CyclesXXCB[0xCF]},
        {&&xxcbNothing, CyclesXXCB[0xD0]}, {&&xxcbNothing, CyclesXXCB[0xD1]},
        {&&xxcbNothing, CyclesXXCB[0xD2]}, {&&xxcbNothing, CyclesXXCB[0xD3]},
        {&&xxcbNothing, CyclesXXCB[0xD4]}, {&&xxcbNothing, CyclesXXCB[0xD5]},
        {&&xxcbSet2, CyclesXXCB[0xD6]},    {&&xxcbNothing, CyclesXXCB[0xD7]},
        {&&xxcbNothing, CyclesXXCB[0xD8]}, {&&xxcbNothing, CyclesXXCB[0xD9]},
        {&&xxcbNothing, CyclesXXCB[0xDA]}, {&&xxcbNothing, CyclesXXCB[0xDB]},
        {&&xxcbNothing, CyclesXXCB[0xDC]}, {&&xxcbNothing, CyclesXXCB[0xDD]},
        {&&xxcbSet3, CyclesXXCB[0xDE]},    {&&xxcbNothing, CyclesXXCB[0xDF]},
        {&&xxcbNothing, CyclesXXCB[0xE0]}, {&&xxcbNothing, CyclesXXCB[0xE1]},
        {&&xxcbNothing, CyclesXXCB[0xE2]}, {&&xxcbNothing, CyclesXXCB[0xE3]},
        {&&xxcbNothing, CyclesXXCB[0xE4]}, {&&xxcbNothing, CyclesXXCB[0xE5]},
        {&&xxcbSet4, CyclesXXCB[0xE6]},    {&&xxcbNothing, CyclesXXCB[0xE7]},
        {&&xxcbNothing, CyclesXXCB[0xE8]}, {&&xxcbNothing, CyclesXXCB[0xE9]},
        {&&xxcbNothing, CyclesXXCB[0xEA]}, {&&xxcbNothing, CyclesXXCB[0xEB]},
        {&&xxcbNothing, CyclesXXCB[0xEC]}, {&&xxcbNothing, CyclesXXCB[0xED]},
        {&&xxcbSet5, CyclesXXCB[0xEE]},    {&&xxcbNothing, CyclesXXCB[0xEF]},
        {&&xxcbNothing, CyclesXXCB[0xF0]}, {&&xxcbNothing, CyclesXXCB[0xF1]},
        {&&xxcbNothing, CyclesXXCB[0xF2]}, {&&xxcbNothing, CyclesXXCB[0xF3]},
        {&&xxcbNothing, CyclesXXCB[0xF4]}, {&&xxcbNothing, CyclesXXCB[0xF5]},
        {&&xxcbSet6, CyclesXXCB[0xF6]},    {&&xxcbNothing, CyclesXXCB[0xF7]},
        {&&xxcbNothing, CyclesXXCB[0xF8]}, {&&xxcbNothing, CyclesXXCB[0xF9]},
        {&&xxcbNothing, CyclesXXCB[0xFA]}, {&&xxcbNothing, CyclesXXCB[0xFB]},
        {&&xxcbNothing, CyclesXXCB[0xFC]}, {&&xxcbNothing, CyclesXXCB[0xFD]},
        {&&xxcbSet7, CyclesXXCB[0xFE]},    {&&xxcbNothing, CyclesXXCB[0xFF]},
    };
    RunningCpu cpu = startRunning(record);
    const int32_t start = cpu.cycleBudget;
    int32_t zeroCostSteps = 0;
    uint16_t index = 0; // IX or IY while a DD or FD instruction runs
    bool onIY = false;

#define DISPATCH()                                                                                           \
    do {                                                                                                     \
        const Entry& entry = unprefixed[readMemory(cpu.PC++)];                                               \
        cpu.cycleBudget -= entry.cost;                                                                       \
        goto* entry.code;                                                                                    \
    } while (false)

#define NEXT_INSTRUCTION                                                                                     \
    do {                                                                                                     \
        if constexpr (mode == StepMode::One) goto done;                                                      \
        if constexpr (mode == StepMode::CountedFrame) ++*steps;                                              \
        if (cpu.cycleBudget < 0) goto done;                                                                  \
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
op3F : // CCF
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
opCB : // CB prefix
{
    const Entry& entry = bitOps[fetchByte(cpu)];
    cpu.cycleBudget -= entry.cost;
    goto* entry.code;
}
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
    const Entry& entry = indexed[fetchByte(cpu)];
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
    writeWord(fetchWord(cpu), index);
    NEXT_INSTRUCTION;
xx2A:
    index = readWord(fetchWord(cpu));
    NEXT_AFTER_INDEX_WRITE;
xx23:
    ++index;
    NEXT_AFTER_INDEX_WRITE;
xx2B:
    --index;
    NEXT_AFTER_INDEX_WRITE;
xx24:
    setHighByte(index, inc8(cpu, highByte(index)));
    NEXT_AFTER_INDEX_WRITE;
xx2C:
    setLowByte(index, inc8(cpu, lowByte(index)));
    NEXT_AFTER_INDEX_WRITE;
xx25:
    setHighByte(index, dec8(cpu, highByte(index)));
    NEXT_AFTER_INDEX_WRITE;
xx2D:
    setLowByte(index, dec8(cpu, lowByte(index)));
    NEXT_AFTER_INDEX_WRITE;
xx26:
    setHighByte(index, fetchByte(cpu));
    NEXT_AFTER_INDEX_WRITE;
xx2E:
    setLowByte(index, fetchByte(cpu));
    NEXT_AFTER_INDEX_WRITE;
xx44:
    setHighByte(cpu.BC, highByte(index));
    NEXT_INSTRUCTION;
xx4C:
    setLowByte(cpu.BC, highByte(index));
    NEXT_INSTRUCTION;
xx54:
    setHighByte(cpu.DE, highByte(index));
    NEXT_INSTRUCTION;
xx5C:
    setLowByte(cpu.DE, highByte(index));
    NEXT_INSTRUCTION;
xx7C:
    setA(cpu, highByte(index));
    NEXT_INSTRUCTION;
xx45:
    setHighByte(cpu.BC, lowByte(index));
    NEXT_INSTRUCTION;
xx4D:
    setLowByte(cpu.BC, lowByte(index));
    NEXT_INSTRUCTION;
xx55:
    setHighByte(cpu.DE, lowByte(index));
    NEXT_INSTRUCTION;
xx5D:
    setLowByte(cpu.DE, lowByte(index));
    NEXT_INSTRUCTION;
xx7D:
    setA(cpu, lowByte(index));
    NEXT_INSTRUCTION;
xx60:
    setHighByte(index, highByte(cpu.BC));
    NEXT_AFTER_INDEX_WRITE;
xx61:
    setHighByte(index, lowByte(cpu.BC));
    NEXT_AFTER_INDEX_WRITE;
xx62:
    setHighByte(index, highByte(cpu.DE));
    NEXT_AFTER_INDEX_WRITE;
xx63:
    setHighByte(index, lowByte(cpu.DE));
    NEXT_AFTER_INDEX_WRITE;
xx64: // LD IXH,IXH
    NEXT_INSTRUCTION;
xx65:
    setHighByte(index, lowByte(index));
    NEXT_AFTER_INDEX_WRITE;
xx67:
    setHighByte(index, regA(cpu));
    NEXT_AFTER_INDEX_WRITE;
xx68:
    setLowByte(index, highByte(cpu.BC));
    NEXT_AFTER_INDEX_WRITE;
xx69:
    setLowByte(index, lowByte(cpu.BC));
    NEXT_AFTER_INDEX_WRITE;
xx6A:
    setLowByte(index, highByte(cpu.DE));
    NEXT_AFTER_INDEX_WRITE;
xx6B:
    setLowByte(index, lowByte(cpu.DE));
    NEXT_AFTER_INDEX_WRITE;
xx6C:
    setLowByte(index, highByte(index));
    NEXT_AFTER_INDEX_WRITE;
xx6F:
    setLowByte(index, regA(cpu));
    NEXT_AFTER_INDEX_WRITE;
xx84:
    alu8(cpu, ALU_ADD, highByte(index));
    NEXT_INSTRUCTION;
xx85:
    alu8(cpu, ALU_ADD, lowByte(index));
    NEXT_INSTRUCTION;
xx8C:
    alu8(cpu, ALU_ADC, highByte(index));
    NEXT_INSTRUCTION;
xx8D:
    alu8(cpu, ALU_ADC, lowByte(index));
    NEXT_INSTRUCTION;
xx94:
    alu8(cpu, ALU_SUB, highByte(index));
    NEXT_INSTRUCTION;
xx95:
    alu8(cpu, ALU_SUB, lowByte(index));
    NEXT_INSTRUCTION;
xx9C:
    alu8(cpu, ALU_SBC, highByte(index));
    NEXT_INSTRUCTION;
xx9D:
    alu8(cpu, ALU_SBC, lowByte(index));
    NEXT_INSTRUCTION;
xxA4:
    alu8(cpu, ALU_AND, highByte(index));
    NEXT_INSTRUCTION;
xxA5:
    alu8(cpu, ALU_AND, lowByte(index));
    NEXT_INSTRUCTION;
xxAC:
    alu8(cpu, ALU_XOR, highByte(index));
    NEXT_INSTRUCTION;
xxAD:
    alu8(cpu, ALU_XOR, lowByte(index));
    NEXT_INSTRUCTION;
xxB4:
    alu8(cpu, ALU_OR, highByte(index));
    NEXT_INSTRUCTION;
xxB5:
    alu8(cpu, ALU_OR, lowByte(index));
    NEXT_INSTRUCTION;
xxBC:
    alu8(cpu, ALU_CP, highByte(index));
    NEXT_INSTRUCTION;
xxBD:
    alu8(cpu, ALU_CP, lowByte(index));
    NEXT_INSTRUCTION;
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
    cpu.PC = index;
    NEXT_INSTRUCTION;
xxF9:
    cpu.SP = index;
    NEXT_INSTRUCTION;
    // The byte at index + d in place of the byte at HL.
xx34 : {
    const uint16_t a = indexedAddress(cpu, index);
    writeMemory(a, inc8(cpu, readMemory(a)));
}
    NEXT_INSTRUCTION;
xx35 : {
    const uint16_t a = indexedAddress(cpu, index);
    writeMemory(a, dec8(cpu, readMemory(a)));
}
    NEXT_INSTRUCTION;
xx36 : {
    const uint16_t a = indexedAddress(cpu, index);
    writeMemory(a, fetchByte(cpu));
}
    NEXT_INSTRUCTION;
xx46:
    setHighByte(cpu.BC, readMemory(indexedAddress(cpu, index)));
    NEXT_INSTRUCTION;
xx4E:
    setLowByte(cpu.BC, readMemory(indexedAddress(cpu, index)));
    NEXT_INSTRUCTION;
xx56:
    setHighByte(cpu.DE, readMemory(indexedAddress(cpu, index)));
    NEXT_INSTRUCTION;
xx5E:
    setLowByte(cpu.DE, readMemory(indexedAddress(cpu, index)));
    NEXT_INSTRUCTION;
xx66:
    setHighByte(cpu.HL, readMemory(indexedAddress(cpu, index)));
    NEXT_INSTRUCTION;
xx6D: // LD IXL,IXL
    NEXT_INSTRUCTION;
xx6E:
    setLowByte(cpu.HL, readMemory(indexedAddress(cpu, index)));
    NEXT_INSTRUCTION;
xx7E:
    setA(cpu, readMemory(indexedAddress(cpu, index)));
    NEXT_INSTRUCTION;
xx70:
    writeMemory(indexedAddress(cpu, index), highByte(cpu.BC));
    NEXT_INSTRUCTION;
xx71:
    writeMemory(indexedAddress(cpu, index), lowByte(cpu.BC));
    NEXT_INSTRUCTION;
xx72:
    writeMemory(indexedAddress(cpu, index), highByte(cpu.DE));
    NEXT_INSTRUCTION;
xx73:
    writeMemory(indexedAddress(cpu, index), lowByte(cpu.DE));
    NEXT_INSTRUCTION;
xx74:
    writeMemory(indexedAddress(cpu, index), highByte(cpu.HL));
    NEXT_INSTRUCTION;
xx75:
    writeMemory(indexedAddress(cpu, index), lowByte(cpu.HL));
    NEXT_INSTRUCTION;
xx77:
    writeMemory(indexedAddress(cpu, index), regA(cpu));
    NEXT_INSTRUCTION;
xx86:
    alu8(cpu, ALU_ADD, readMemory(indexedAddress(cpu, index)));
    NEXT_INSTRUCTION;
xx8E:
    alu8(cpu, ALU_ADC, readMemory(indexedAddress(cpu, index)));
    NEXT_INSTRUCTION;
xx96:
    alu8(cpu, ALU_SUB, readMemory(indexedAddress(cpu, index)));
    NEXT_INSTRUCTION;
xx9E:
    alu8(cpu, ALU_SBC, readMemory(indexedAddress(cpu, index)));
    NEXT_INSTRUCTION;
xxA6:
    alu8(cpu, ALU_AND, readMemory(indexedAddress(cpu, index)));
    NEXT_INSTRUCTION;
xxAE:
    alu8(cpu, ALU_XOR, readMemory(indexedAddress(cpu, index)));
    NEXT_INSTRUCTION;
xxB6:
    alu8(cpu, ALU_OR, readMemory(indexedAddress(cpu, index)));
    NEXT_INSTRUCTION;
xxBE:
    alu8(cpu, ALU_CP, readMemory(indexedAddress(cpu, index)));
    NEXT_INSTRUCTION;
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
xxcbRotate0:
    rotateInPlace(cpu, index, 0);
    NEXT_INSTRUCTION;
xxcbRotate1:
    rotateInPlace(cpu, index, 1);
    NEXT_INSTRUCTION;
xxcbRotate2:
    rotateInPlace(cpu, index, 2);
    NEXT_INSTRUCTION;
xxcbRotate3:
    rotateInPlace(cpu, index, 3);
    NEXT_INSTRUCTION;
xxcbRotate4:
    rotateInPlace(cpu, index, 4);
    NEXT_INSTRUCTION;
xxcbRotate5:
    rotateInPlace(cpu, index, 5);
    NEXT_INSTRUCTION;
xxcbRotate6:
    rotateInPlace(cpu, index, 6);
    NEXT_INSTRUCTION;
xxcbRotate7:
    rotateInPlace(cpu, index, 7);
    NEXT_INSTRUCTION;
xxcbBit0:
    bitTest(cpu, 0, readMemory(index));
    NEXT_INSTRUCTION;
xxcbBit1:
    bitTest(cpu, 1, readMemory(index));
    NEXT_INSTRUCTION;
xxcbBit2:
    bitTest(cpu, 2, readMemory(index));
    NEXT_INSTRUCTION;
xxcbBit3:
    bitTest(cpu, 3, readMemory(index));
    NEXT_INSTRUCTION;
xxcbBit4:
    bitTest(cpu, 4, readMemory(index));
    NEXT_INSTRUCTION;
xxcbBit5:
    bitTest(cpu, 5, readMemory(index));
    NEXT_INSTRUCTION;
xxcbBit6:
    bitTest(cpu, 6, readMemory(index));
    NEXT_INSTRUCTION;
xxcbBit7:
    bitTest(cpu, 7, readMemory(index));
    NEXT_INSTRUCTION;
xxcbReset0:
    resetBit(index, 0);
    NEXT_INSTRUCTION;
xxcbReset1:
    resetBit(index, 1);
    NEXT_INSTRUCTION;
xxcbReset2:
    resetBit(index, 2);
    NEXT_INSTRUCTION;
xxcbReset3:
    resetBit(index, 3);
    NEXT_INSTRUCTION;
xxcbReset4:
    resetBit(index, 4);
    NEXT_INSTRUCTION;
xxcbReset5:
    resetBit(index, 5);
    NEXT_INSTRUCTION;
xxcbReset6:
    resetBit(index, 6);
    NEXT_INSTRUCTION;
xxcbReset7:
    resetBit(index, 7);
    NEXT_INSTRUCTION;
xxcbSet0:
    setBit(index, 0);
    NEXT_INSTRUCTION;
xxcbSet1:
    setBit(index, 1);
    NEXT_INSTRUCTION;
xxcbSet2:
    setBit(index, 2);
    NEXT_INSTRUCTION;
xxcbSet3:
    setBit(index, 3);
    NEXT_INSTRUCTION;
xxcbSet4:
    setBit(index, 4);
    NEXT_INSTRUCTION;
xxcbSet5:
    setBit(index, 5);
    NEXT_INSTRUCTION;
xxcbSet6:
    setBit(index, 6);
    NEXT_INSTRUCTION;
xxcbSet7:
    setBit(index, 7);
    NEXT_INSTRUCTION;
xxcbNothing:
    NEXT_INSTRUCTION;
xxPrefix:
    cpu.PC = static_cast<uint16_t>(cpu.PC - 1);
    NEXT_INSTRUCTION;
xxED:
    NEXT_INSTRUCTION;

// CB: the 256 rotate, shift and bit instructions.
cb00: // RLC B
    cbInstruction<0x00>(cpu);
    NEXT_INSTRUCTION;
cb01: // RLC C
    cbInstruction<0x01>(cpu);
    NEXT_INSTRUCTION;
cb02: // RLC D
    cbInstruction<0x02>(cpu);
    NEXT_INSTRUCTION;
cb03: // RLC E
    cbInstruction<0x03>(cpu);
    NEXT_INSTRUCTION;
cb04: // RLC H
    cbInstruction<0x04>(cpu);
    NEXT_INSTRUCTION;
cb05: // RLC L
    cbInstruction<0x05>(cpu);
    NEXT_INSTRUCTION;
cb06: // RLC (HL)
    cbInstruction<0x06>(cpu);
    NEXT_INSTRUCTION;
cb07: // RLC A
    cbInstruction<0x07>(cpu);
    NEXT_INSTRUCTION;
cb08: // RRC B
    cbInstruction<0x08>(cpu);
    NEXT_INSTRUCTION;
cb09: // RRC C
    cbInstruction<0x09>(cpu);
    NEXT_INSTRUCTION;
cb0A: // RRC D
    cbInstruction<0x0A>(cpu);
    NEXT_INSTRUCTION;
cb0B: // RRC E
    cbInstruction<0x0B>(cpu);
    NEXT_INSTRUCTION;
cb0C: // RRC H
    cbInstruction<0x0C>(cpu);
    NEXT_INSTRUCTION;
cb0D: // RRC L
    cbInstruction<0x0D>(cpu);
    NEXT_INSTRUCTION;
cb0E: // RRC (HL)
    cbInstruction<0x0E>(cpu);
    NEXT_INSTRUCTION;
cb0F: // RRC A
    cbInstruction<0x0F>(cpu);
    NEXT_INSTRUCTION;
cb10: // RL B
    cbInstruction<0x10>(cpu);
    NEXT_INSTRUCTION;
cb11: // RL C
    cbInstruction<0x11>(cpu);
    NEXT_INSTRUCTION;
cb12: // RL D
    cbInstruction<0x12>(cpu);
    NEXT_INSTRUCTION;
cb13: // RL E
    cbInstruction<0x13>(cpu);
    NEXT_INSTRUCTION;
cb14: // RL H
    cbInstruction<0x14>(cpu);
    NEXT_INSTRUCTION;
cb15: // RL L
    cbInstruction<0x15>(cpu);
    NEXT_INSTRUCTION;
cb16: // RL (HL)
    cbInstruction<0x16>(cpu);
    NEXT_INSTRUCTION;
cb17: // RL A
    cbInstruction<0x17>(cpu);
    NEXT_INSTRUCTION;
cb18: // RR B
    cbInstruction<0x18>(cpu);
    NEXT_INSTRUCTION;
cb19: // RR C
    cbInstruction<0x19>(cpu);
    NEXT_INSTRUCTION;
cb1A: // RR D
    cbInstruction<0x1A>(cpu);
    NEXT_INSTRUCTION;
cb1B: // RR E
    cbInstruction<0x1B>(cpu);
    NEXT_INSTRUCTION;
cb1C: // RR H
    cbInstruction<0x1C>(cpu);
    NEXT_INSTRUCTION;
cb1D: // RR L
    cbInstruction<0x1D>(cpu);
    NEXT_INSTRUCTION;
cb1E: // RR (HL)
    cbInstruction<0x1E>(cpu);
    NEXT_INSTRUCTION;
cb1F: // RR A
    cbInstruction<0x1F>(cpu);
    NEXT_INSTRUCTION;
cb20: // SLA B
    cbInstruction<0x20>(cpu);
    NEXT_INSTRUCTION;
cb21: // SLA C
    cbInstruction<0x21>(cpu);
    NEXT_INSTRUCTION;
cb22: // SLA D
    cbInstruction<0x22>(cpu);
    NEXT_INSTRUCTION;
cb23: // SLA E
    cbInstruction<0x23>(cpu);
    NEXT_INSTRUCTION;
cb24: // SLA H
    cbInstruction<0x24>(cpu);
    NEXT_INSTRUCTION;
cb25: // SLA L
    cbInstruction<0x25>(cpu);
    NEXT_INSTRUCTION;
cb26: // SLA (HL)
    cbInstruction<0x26>(cpu);
    NEXT_INSTRUCTION;
cb27: // SLA A
    cbInstruction<0x27>(cpu);
    NEXT_INSTRUCTION;
cb28: // SRA B
    cbInstruction<0x28>(cpu);
    NEXT_INSTRUCTION;
cb29: // SRA C
    cbInstruction<0x29>(cpu);
    NEXT_INSTRUCTION;
cb2A: // SRA D
    cbInstruction<0x2A>(cpu);
    NEXT_INSTRUCTION;
cb2B: // SRA E
    cbInstruction<0x2B>(cpu);
    NEXT_INSTRUCTION;
cb2C: // SRA H
    cbInstruction<0x2C>(cpu);
    NEXT_INSTRUCTION;
cb2D: // SRA L
    cbInstruction<0x2D>(cpu);
    NEXT_INSTRUCTION;
cb2E: // SRA (HL)
    cbInstruction<0x2E>(cpu);
    NEXT_INSTRUCTION;
cb2F: // SRA A
    cbInstruction<0x2F>(cpu);
    NEXT_INSTRUCTION;
cb30: // SLL B
    cbInstruction<0x30>(cpu);
    NEXT_INSTRUCTION;
cb31: // SLL C
    cbInstruction<0x31>(cpu);
    NEXT_INSTRUCTION;
cb32: // SLL D
    cbInstruction<0x32>(cpu);
    NEXT_INSTRUCTION;
cb33: // SLL E
    cbInstruction<0x33>(cpu);
    NEXT_INSTRUCTION;
cb34: // SLL H
    cbInstruction<0x34>(cpu);
    NEXT_INSTRUCTION;
cb35: // SLL L
    cbInstruction<0x35>(cpu);
    NEXT_INSTRUCTION;
cb36: // SLL (HL)
    cbInstruction<0x36>(cpu);
    NEXT_INSTRUCTION;
cb37: // SLL A
    cbInstruction<0x37>(cpu);
    NEXT_INSTRUCTION;
cb38: // SRL B
    cbInstruction<0x38>(cpu);
    NEXT_INSTRUCTION;
cb39: // SRL C
    cbInstruction<0x39>(cpu);
    NEXT_INSTRUCTION;
cb3A: // SRL D
    cbInstruction<0x3A>(cpu);
    NEXT_INSTRUCTION;
cb3B: // SRL E
    cbInstruction<0x3B>(cpu);
    NEXT_INSTRUCTION;
cb3C: // SRL H
    cbInstruction<0x3C>(cpu);
    NEXT_INSTRUCTION;
cb3D: // SRL L
    cbInstruction<0x3D>(cpu);
    NEXT_INSTRUCTION;
cb3E: // SRL (HL)
    cbInstruction<0x3E>(cpu);
    NEXT_INSTRUCTION;
cb3F: // SRL A
    cbInstruction<0x3F>(cpu);
    NEXT_INSTRUCTION;
cb40: // BIT 0,B
    cbInstruction<0x40>(cpu);
    NEXT_INSTRUCTION;
cb41: // BIT 0,C
    cbInstruction<0x41>(cpu);
    NEXT_INSTRUCTION;
cb42: // BIT 0,D
    cbInstruction<0x42>(cpu);
    NEXT_INSTRUCTION;
cb43: // BIT 0,E
    cbInstruction<0x43>(cpu);
    NEXT_INSTRUCTION;
cb44: // BIT 0,H
    cbInstruction<0x44>(cpu);
    NEXT_INSTRUCTION;
cb45: // BIT 0,L
    cbInstruction<0x45>(cpu);
    NEXT_INSTRUCTION;
cb46: // BIT 0,(HL)
    cbInstruction<0x46>(cpu);
    NEXT_INSTRUCTION;
cb47: // BIT 0,A
    cbInstruction<0x47>(cpu);
    NEXT_INSTRUCTION;
cb48: // BIT 1,B
    cbInstruction<0x48>(cpu);
    NEXT_INSTRUCTION;
cb49: // BIT 1,C
    cbInstruction<0x49>(cpu);
    NEXT_INSTRUCTION;
cb4A: // BIT 1,D
    cbInstruction<0x4A>(cpu);
    NEXT_INSTRUCTION;
cb4B: // BIT 1,E
    cbInstruction<0x4B>(cpu);
    NEXT_INSTRUCTION;
cb4C: // BIT 1,H
    cbInstruction<0x4C>(cpu);
    NEXT_INSTRUCTION;
cb4D: // BIT 1,L
    cbInstruction<0x4D>(cpu);
    NEXT_INSTRUCTION;
cb4E: // BIT 1,(HL)
    cbInstruction<0x4E>(cpu);
    NEXT_INSTRUCTION;
cb4F: // BIT 1,A
    cbInstruction<0x4F>(cpu);
    NEXT_INSTRUCTION;
cb50: // BIT 2,B
    cbInstruction<0x50>(cpu);
    NEXT_INSTRUCTION;
cb51: // BIT 2,C
    cbInstruction<0x51>(cpu);
    NEXT_INSTRUCTION;
cb52: // BIT 2,D
    cbInstruction<0x52>(cpu);
    NEXT_INSTRUCTION;
cb53: // BIT 2,E
    cbInstruction<0x53>(cpu);
    NEXT_INSTRUCTION;
cb54: // BIT 2,H
    cbInstruction<0x54>(cpu);
    NEXT_INSTRUCTION;
cb55: // BIT 2,L
    cbInstruction<0x55>(cpu);
    NEXT_INSTRUCTION;
cb56: // BIT 2,(HL)
    cbInstruction<0x56>(cpu);
    NEXT_INSTRUCTION;
cb57: // BIT 2,A
    cbInstruction<0x57>(cpu);
    NEXT_INSTRUCTION;
cb58: // BIT 3,B
    cbInstruction<0x58>(cpu);
    NEXT_INSTRUCTION;
cb59: // BIT 3,C
    cbInstruction<0x59>(cpu);
    NEXT_INSTRUCTION;
cb5A: // BIT 3,D
    cbInstruction<0x5A>(cpu);
    NEXT_INSTRUCTION;
cb5B: // BIT 3,E
    cbInstruction<0x5B>(cpu);
    NEXT_INSTRUCTION;
cb5C: // BIT 3,H
    cbInstruction<0x5C>(cpu);
    NEXT_INSTRUCTION;
cb5D: // BIT 3,L
    cbInstruction<0x5D>(cpu);
    NEXT_INSTRUCTION;
cb5E: // BIT 3,(HL)
    cbInstruction<0x5E>(cpu);
    NEXT_INSTRUCTION;
cb5F: // BIT 3,A
    cbInstruction<0x5F>(cpu);
    NEXT_INSTRUCTION;
cb60: // BIT 4,B
    cbInstruction<0x60>(cpu);
    NEXT_INSTRUCTION;
cb61: // BIT 4,C
    cbInstruction<0x61>(cpu);
    NEXT_INSTRUCTION;
cb62: // BIT 4,D
    cbInstruction<0x62>(cpu);
    NEXT_INSTRUCTION;
cb63: // BIT 4,E
    cbInstruction<0x63>(cpu);
    NEXT_INSTRUCTION;
cb64: // BIT 4,H
    cbInstruction<0x64>(cpu);
    NEXT_INSTRUCTION;
cb65: // BIT 4,L
    cbInstruction<0x65>(cpu);
    NEXT_INSTRUCTION;
cb66: // BIT 4,(HL)
    cbInstruction<0x66>(cpu);
    NEXT_INSTRUCTION;
cb67: // BIT 4,A
    cbInstruction<0x67>(cpu);
    NEXT_INSTRUCTION;
cb68: // BIT 5,B
    cbInstruction<0x68>(cpu);
    NEXT_INSTRUCTION;
cb69: // BIT 5,C
    cbInstruction<0x69>(cpu);
    NEXT_INSTRUCTION;
cb6A: // BIT 5,D
    cbInstruction<0x6A>(cpu);
    NEXT_INSTRUCTION;
cb6B: // BIT 5,E
    cbInstruction<0x6B>(cpu);
    NEXT_INSTRUCTION;
cb6C: // BIT 5,H
    cbInstruction<0x6C>(cpu);
    NEXT_INSTRUCTION;
cb6D: // BIT 5,L
    cbInstruction<0x6D>(cpu);
    NEXT_INSTRUCTION;
cb6E: // BIT 5,(HL)
    cbInstruction<0x6E>(cpu);
    NEXT_INSTRUCTION;
cb6F: // BIT 5,A
    cbInstruction<0x6F>(cpu);
    NEXT_INSTRUCTION;
cb70: // BIT 6,B
    cbInstruction<0x70>(cpu);
    NEXT_INSTRUCTION;
cb71: // BIT 6,C
    cbInstruction<0x71>(cpu);
    NEXT_INSTRUCTION;
cb72: // BIT 6,D
    cbInstruction<0x72>(cpu);
    NEXT_INSTRUCTION;
cb73: // BIT 6,E
    cbInstruction<0x73>(cpu);
    NEXT_INSTRUCTION;
cb74: // BIT 6,H
    cbInstruction<0x74>(cpu);
    NEXT_INSTRUCTION;
cb75: // BIT 6,L
    cbInstruction<0x75>(cpu);
    NEXT_INSTRUCTION;
cb76: // BIT 6,(HL)
    cbInstruction<0x76>(cpu);
    NEXT_INSTRUCTION;
cb77: // BIT 6,A
    cbInstruction<0x77>(cpu);
    NEXT_INSTRUCTION;
cb78: // BIT 7,B
    cbInstruction<0x78>(cpu);
    NEXT_INSTRUCTION;
cb79: // BIT 7,C
    cbInstruction<0x79>(cpu);
    NEXT_INSTRUCTION;
cb7A: // BIT 7,D
    cbInstruction<0x7A>(cpu);
    NEXT_INSTRUCTION;
cb7B: // BIT 7,E
    cbInstruction<0x7B>(cpu);
    NEXT_INSTRUCTION;
cb7C: // BIT 7,H
    cbInstruction<0x7C>(cpu);
    NEXT_INSTRUCTION;
cb7D: // BIT 7,L
    cbInstruction<0x7D>(cpu);
    NEXT_INSTRUCTION;
cb7E: // BIT 7,(HL)
    cbInstruction<0x7E>(cpu);
    NEXT_INSTRUCTION;
cb7F: // BIT 7,A
    cbInstruction<0x7F>(cpu);
    NEXT_INSTRUCTION;
cb80: // RES 0,B
    cbInstruction<0x80>(cpu);
    NEXT_INSTRUCTION;
cb81: // RES 0,C
    cbInstruction<0x81>(cpu);
    NEXT_INSTRUCTION;
cb82: // RES 0,D
    cbInstruction<0x82>(cpu);
    NEXT_INSTRUCTION;
cb83: // RES 0,E
    cbInstruction<0x83>(cpu);
    NEXT_INSTRUCTION;
cb84: // RES 0,H
    cbInstruction<0x84>(cpu);
    NEXT_INSTRUCTION;
cb85: // RES 0,L
    cbInstruction<0x85>(cpu);
    NEXT_INSTRUCTION;
cb86: // RES 0,(HL)
    cbInstruction<0x86>(cpu);
    NEXT_INSTRUCTION;
cb87: // RES 0,A
    cbInstruction<0x87>(cpu);
    NEXT_INSTRUCTION;
cb88: // RES 1,B
    cbInstruction<0x88>(cpu);
    NEXT_INSTRUCTION;
cb89: // RES 1,C
    cbInstruction<0x89>(cpu);
    NEXT_INSTRUCTION;
cb8A: // RES 1,D
    cbInstruction<0x8A>(cpu);
    NEXT_INSTRUCTION;
cb8B: // RES 1,E
    cbInstruction<0x8B>(cpu);
    NEXT_INSTRUCTION;
cb8C: // RES 1,H
    cbInstruction<0x8C>(cpu);
    NEXT_INSTRUCTION;
cb8D: // RES 1,L
    cbInstruction<0x8D>(cpu);
    NEXT_INSTRUCTION;
cb8E: // RES 1,(HL)
    cbInstruction<0x8E>(cpu);
    NEXT_INSTRUCTION;
cb8F: // RES 1,A
    cbInstruction<0x8F>(cpu);
    NEXT_INSTRUCTION;
cb90: // RES 2,B
    cbInstruction<0x90>(cpu);
    NEXT_INSTRUCTION;
cb91: // RES 2,C
    cbInstruction<0x91>(cpu);
    NEXT_INSTRUCTION;
cb92: // RES 2,D
    cbInstruction<0x92>(cpu);
    NEXT_INSTRUCTION;
cb93: // RES 2,E
    cbInstruction<0x93>(cpu);
    NEXT_INSTRUCTION;
cb94: // RES 2,H
    cbInstruction<0x94>(cpu);
    NEXT_INSTRUCTION;
cb95: // RES 2,L
    cbInstruction<0x95>(cpu);
    NEXT_INSTRUCTION;
cb96: // RES 2,(HL)
    cbInstruction<0x96>(cpu);
    NEXT_INSTRUCTION;
cb97: // RES 2,A
    cbInstruction<0x97>(cpu);
    NEXT_INSTRUCTION;
cb98: // RES 3,B
    cbInstruction<0x98>(cpu);
    NEXT_INSTRUCTION;
cb99: // RES 3,C
    cbInstruction<0x99>(cpu);
    NEXT_INSTRUCTION;
cb9A: // RES 3,D
    cbInstruction<0x9A>(cpu);
    NEXT_INSTRUCTION;
cb9B: // RES 3,E
    cbInstruction<0x9B>(cpu);
    NEXT_INSTRUCTION;
cb9C: // RES 3,H
    cbInstruction<0x9C>(cpu);
    NEXT_INSTRUCTION;
cb9D: // RES 3,L
    cbInstruction<0x9D>(cpu);
    NEXT_INSTRUCTION;
cb9E: // RES 3,(HL)
    cbInstruction<0x9E>(cpu);
    NEXT_INSTRUCTION;
cb9F: // RES 3,A
    cbInstruction<0x9F>(cpu);
    NEXT_INSTRUCTION;
cbA0: // RES 4,B
    cbInstruction<0xA0>(cpu);
    NEXT_INSTRUCTION;
cbA1: // RES 4,C
    cbInstruction<0xA1>(cpu);
    NEXT_INSTRUCTION;
cbA2: // RES 4,D
    cbInstruction<0xA2>(cpu);
    NEXT_INSTRUCTION;
cbA3: // RES 4,E
    cbInstruction<0xA3>(cpu);
    NEXT_INSTRUCTION;
cbA4: // RES 4,H
    cbInstruction<0xA4>(cpu);
    NEXT_INSTRUCTION;
cbA5: // RES 4,L
    cbInstruction<0xA5>(cpu);
    NEXT_INSTRUCTION;
cbA6: // RES 4,(HL)
    cbInstruction<0xA6>(cpu);
    NEXT_INSTRUCTION;
cbA7: // RES 4,A
    cbInstruction<0xA7>(cpu);
    NEXT_INSTRUCTION;
cbA8: // RES 5,B
    cbInstruction<0xA8>(cpu);
    NEXT_INSTRUCTION;
cbA9: // RES 5,C
    cbInstruction<0xA9>(cpu);
    NEXT_INSTRUCTION;
cbAA: // RES 5,D
    cbInstruction<0xAA>(cpu);
    NEXT_INSTRUCTION;
cbAB: // RES 5,E
    cbInstruction<0xAB>(cpu);
    NEXT_INSTRUCTION;
cbAC: // RES 5,H
    cbInstruction<0xAC>(cpu);
    NEXT_INSTRUCTION;
cbAD: // RES 5,L
    cbInstruction<0xAD>(cpu);
    NEXT_INSTRUCTION;
cbAE: // RES 5,(HL)
    cbInstruction<0xAE>(cpu);
    NEXT_INSTRUCTION;
cbAF: // RES 5,A
    cbInstruction<0xAF>(cpu);
    NEXT_INSTRUCTION;
cbB0: // RES 6,B
    cbInstruction<0xB0>(cpu);
    NEXT_INSTRUCTION;
cbB1: // RES 6,C
    cbInstruction<0xB1>(cpu);
    NEXT_INSTRUCTION;
cbB2: // RES 6,D
    cbInstruction<0xB2>(cpu);
    NEXT_INSTRUCTION;
cbB3: // RES 6,E
    cbInstruction<0xB3>(cpu);
    NEXT_INSTRUCTION;
cbB4: // RES 6,H
    cbInstruction<0xB4>(cpu);
    NEXT_INSTRUCTION;
cbB5: // RES 6,L
    cbInstruction<0xB5>(cpu);
    NEXT_INSTRUCTION;
cbB6: // RES 6,(HL)
    cbInstruction<0xB6>(cpu);
    NEXT_INSTRUCTION;
cbB7: // RES 6,A
    cbInstruction<0xB7>(cpu);
    NEXT_INSTRUCTION;
cbB8: // RES 7,B
    cbInstruction<0xB8>(cpu);
    NEXT_INSTRUCTION;
cbB9: // RES 7,C
    cbInstruction<0xB9>(cpu);
    NEXT_INSTRUCTION;
cbBA: // RES 7,D
    cbInstruction<0xBA>(cpu);
    NEXT_INSTRUCTION;
cbBB: // RES 7,E
    cbInstruction<0xBB>(cpu);
    NEXT_INSTRUCTION;
cbBC: // RES 7,H
    cbInstruction<0xBC>(cpu);
    NEXT_INSTRUCTION;
cbBD: // RES 7,L
    cbInstruction<0xBD>(cpu);
    NEXT_INSTRUCTION;
cbBE: // RES 7,(HL)
    cbInstruction<0xBE>(cpu);
    NEXT_INSTRUCTION;
cbBF: // RES 7,A
    cbInstruction<0xBF>(cpu);
    NEXT_INSTRUCTION;
cbC0: // SET 0,B
    cbInstruction<0xC0>(cpu);
    NEXT_INSTRUCTION;
cbC1: // SET 0,C
    cbInstruction<0xC1>(cpu);
    NEXT_INSTRUCTION;
cbC2: // SET 0,D
    cbInstruction<0xC2>(cpu);
    NEXT_INSTRUCTION;
cbC3: // SET 0,E
    cbInstruction<0xC3>(cpu);
    NEXT_INSTRUCTION;
cbC4: // SET 0,H
    cbInstruction<0xC4>(cpu);
    NEXT_INSTRUCTION;
cbC5: // SET 0,L
    cbInstruction<0xC5>(cpu);
    NEXT_INSTRUCTION;
cbC6: // SET 0,(HL)
    cbInstruction<0xC6>(cpu);
    NEXT_INSTRUCTION;
cbC7: // SET 0,A
    cbInstruction<0xC7>(cpu);
    NEXT_INSTRUCTION;
cbC8: // SET 1,B
    cbInstruction<0xC8>(cpu);
    NEXT_INSTRUCTION;
cbC9: // SET 1,C
    cbInstruction<0xC9>(cpu);
    NEXT_INSTRUCTION;
cbCA: // SET 1,D
    cbInstruction<0xCA>(cpu);
    NEXT_INSTRUCTION;
cbCB: // SET 1,E
    cbInstruction<0xCB>(cpu);
    NEXT_INSTRUCTION;
cbCC: // SET 1,H
    cbInstruction<0xCC>(cpu);
    NEXT_INSTRUCTION;
cbCD: // SET 1,L
    cbInstruction<0xCD>(cpu);
    NEXT_INSTRUCTION;
cbCE: // SET 1,(HL)
    cbInstruction<0xCE>(cpu);
    NEXT_INSTRUCTION;
cbCF: // SET 1,A
    cbInstruction<0xCF>(cpu);
    NEXT_INSTRUCTION;
cbD0: // SET 2,B
    cbInstruction<0xD0>(cpu);
    NEXT_INSTRUCTION;
cbD1: // SET 2,C
    cbInstruction<0xD1>(cpu);
    NEXT_INSTRUCTION;
cbD2: // SET 2,D
    cbInstruction<0xD2>(cpu);
    NEXT_INSTRUCTION;
cbD3: // SET 2,E
    cbInstruction<0xD3>(cpu);
    NEXT_INSTRUCTION;
cbD4: // SET 2,H
    cbInstruction<0xD4>(cpu);
    NEXT_INSTRUCTION;
cbD5: // SET 2,L
    cbInstruction<0xD5>(cpu);
    NEXT_INSTRUCTION;
cbD6: // SET 2,(HL)
    cbInstruction<0xD6>(cpu);
    NEXT_INSTRUCTION;
cbD7: // SET 2,A
    cbInstruction<0xD7>(cpu);
    NEXT_INSTRUCTION;
cbD8: // SET 3,B
    cbInstruction<0xD8>(cpu);
    NEXT_INSTRUCTION;
cbD9: // SET 3,C
    cbInstruction<0xD9>(cpu);
    NEXT_INSTRUCTION;
cbDA: // SET 3,D
    cbInstruction<0xDA>(cpu);
    NEXT_INSTRUCTION;
cbDB: // SET 3,E
    cbInstruction<0xDB>(cpu);
    NEXT_INSTRUCTION;
cbDC: // SET 3,H
    cbInstruction<0xDC>(cpu);
    NEXT_INSTRUCTION;
cbDD: // SET 3,L
    cbInstruction<0xDD>(cpu);
    NEXT_INSTRUCTION;
cbDE: // SET 3,(HL)
    cbInstruction<0xDE>(cpu);
    NEXT_INSTRUCTION;
cbDF: // SET 3,A
    cbInstruction<0xDF>(cpu);
    NEXT_INSTRUCTION;
cbE0: // SET 4,B
    cbInstruction<0xE0>(cpu);
    NEXT_INSTRUCTION;
cbE1: // SET 4,C
    cbInstruction<0xE1>(cpu);
    NEXT_INSTRUCTION;
cbE2: // SET 4,D
    cbInstruction<0xE2>(cpu);
    NEXT_INSTRUCTION;
cbE3: // SET 4,E
    cbInstruction<0xE3>(cpu);
    NEXT_INSTRUCTION;
cbE4: // SET 4,H
    cbInstruction<0xE4>(cpu);
    NEXT_INSTRUCTION;
cbE5: // SET 4,L
    cbInstruction<0xE5>(cpu);
    NEXT_INSTRUCTION;
cbE6: // SET 4,(HL)
    cbInstruction<0xE6>(cpu);
    NEXT_INSTRUCTION;
cbE7: // SET 4,A
    cbInstruction<0xE7>(cpu);
    NEXT_INSTRUCTION;
cbE8: // SET 5,B
    cbInstruction<0xE8>(cpu);
    NEXT_INSTRUCTION;
cbE9: // SET 5,C
    cbInstruction<0xE9>(cpu);
    NEXT_INSTRUCTION;
cbEA: // SET 5,D
    cbInstruction<0xEA>(cpu);
    NEXT_INSTRUCTION;
cbEB: // SET 5,E
    cbInstruction<0xEB>(cpu);
    NEXT_INSTRUCTION;
cbEC: // SET 5,H
    cbInstruction<0xEC>(cpu);
    NEXT_INSTRUCTION;
cbED: // SET 5,L
    cbInstruction<0xED>(cpu);
    NEXT_INSTRUCTION;
cbEE: // SET 5,(HL)
    cbInstruction<0xEE>(cpu);
    NEXT_INSTRUCTION;
cbEF: // SET 5,A
    cbInstruction<0xEF>(cpu);
    NEXT_INSTRUCTION;
cbF0: // SET 6,B
    cbInstruction<0xF0>(cpu);
    NEXT_INSTRUCTION;
cbF1: // SET 6,C
    cbInstruction<0xF1>(cpu);
    NEXT_INSTRUCTION;
cbF2: // SET 6,D
    cbInstruction<0xF2>(cpu);
    NEXT_INSTRUCTION;
cbF3: // SET 6,E
    cbInstruction<0xF3>(cpu);
    NEXT_INSTRUCTION;
cbF4: // SET 6,H
    cbInstruction<0xF4>(cpu);
    NEXT_INSTRUCTION;
cbF5: // SET 6,L
    cbInstruction<0xF5>(cpu);
    NEXT_INSTRUCTION;
cbF6: // SET 6,(HL)
    cbInstruction<0xF6>(cpu);
    NEXT_INSTRUCTION;
cbF7: // SET 6,A
    cbInstruction<0xF7>(cpu);
    NEXT_INSTRUCTION;
cbF8: // SET 7,B
    cbInstruction<0xF8>(cpu);
    NEXT_INSTRUCTION;
cbF9: // SET 7,C
    cbInstruction<0xF9>(cpu);
    NEXT_INSTRUCTION;
cbFA: // SET 7,D
    cbInstruction<0xFA>(cpu);
    NEXT_INSTRUCTION;
cbFB: // SET 7,E
    cbInstruction<0xFB>(cpu);
    NEXT_INSTRUCTION;
cbFC: // SET 7,H
    cbInstruction<0xFC>(cpu);
    NEXT_INSTRUCTION;
cbFD: // SET 7,L
    cbInstruction<0xFD>(cpu);
    NEXT_INSTRUCTION;
cbFE: // SET 7,(HL)
    cbInstruction<0xFE>(cpu);
    NEXT_INSTRUCTION;
cbFF: // SET 7,A
    cbInstruction<0xFF>(cpu);
    NEXT_INSTRUCTION;

freeJR0:
    jumpRelativeIf(cpu, false, 0);
    NEXT_INSTRUCTION;
freeJR1:
    jumpRelativeIf(cpu, false, 1);
    NEXT_INSTRUCTION;
freeJR2:
    jumpRelativeIf(cpu, false, 2);
    NEXT_INSTRUCTION;
freeJR3:
    jumpRelativeIf(cpu, false, 3);
    NEXT_INSTRUCTION;
freeRET0:
    returnIf(cpu, false, 0);
    NEXT_INSTRUCTION;
freeRET1:
    returnIf(cpu, false, 1);
    NEXT_INSTRUCTION;
freeRET2:
    returnIf(cpu, false, 2);
    NEXT_INSTRUCTION;
freeRET3:
    returnIf(cpu, false, 3);
    NEXT_INSTRUCTION;
freeRET4:
    returnIf(cpu, false, 4);
    NEXT_INSTRUCTION;
freeRET5:
    returnIf(cpu, false, 5);
    NEXT_INSTRUCTION;
freeRET6:
    returnIf(cpu, false, 6);
    NEXT_INSTRUCTION;
freeRET7:
    returnIf(cpu, false, 7);
    NEXT_INSTRUCTION;
freeCALL0:
    callIf(cpu, false, 0);
    NEXT_INSTRUCTION;
freeCALL1:
    callIf(cpu, false, 1);
    NEXT_INSTRUCTION;
freeCALL2:
    callIf(cpu, false, 2);
    NEXT_INSTRUCTION;
freeCALL3:
    callIf(cpu, false, 3);
    NEXT_INSTRUCTION;
freeCALL4:
    callIf(cpu, false, 4);
    NEXT_INSTRUCTION;
freeCALL5:
    callIf(cpu, false, 5);
    NEXT_INSTRUCTION;
freeCALL6:
    callIf(cpu, false, 6);
    NEXT_INSTRUCTION;
freeCALL7:
    callIf(cpu, false, 7);
    NEXT_INSTRUCTION;

done:
    cpu.cycleBudget.reload();
    storeRegisters(cpu);
    return {(cpu.IFF & IFF_HALT) && cpu.cycleBudget < 0 ? start - cpu.budgetLeftAtHalt
                                                        : start - cpu.cycleBudget,
            zeroCostSteps};
#undef NEXT_AFTER_INDEX_WRITE
#undef NEXT_INSTRUCTION
#undef DISPATCH
}
