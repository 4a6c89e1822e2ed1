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
    // Each opcode's code and its cost side by side, so that one lookup serves the dispatch.
    struct Entry {
        const void* code;
        int32_t cost;
    };
    static const Entry unprefixed[256] = {
        {&&op00, CyclesMain[0x00]}, {&&op01, CyclesMain[0x01]}, {&&op02, CyclesMain[0x02]}, {&&op03, CyclesMain[0x03]},
        {&&op04, CyclesMain[0x04]}, {&&op05, CyclesMain[0x05]}, {&&op06, CyclesMain[0x06]}, {&&op07, CyclesMain[0x07]},
        {&&op08, CyclesMain[0x08]}, {&&op09, CyclesMain[0x09]}, {&&op0A, CyclesMain[0x0A]}, {&&op0B, CyclesMain[0x0B]},
        {&&op0C, CyclesMain[0x0C]}, {&&op0D, CyclesMain[0x0D]}, {&&op0E, CyclesMain[0x0E]}, {&&op0F, CyclesMain[0x0F]},
        {&&op10, CyclesMain[0x10]}, {&&op11, CyclesMain[0x11]}, {&&op12, CyclesMain[0x12]}, {&&op13, CyclesMain[0x13]},
        {&&op14, CyclesMain[0x14]}, {&&op15, CyclesMain[0x15]}, {&&op16, CyclesMain[0x16]}, {&&op17, CyclesMain[0x17]},
        {&&op18, CyclesMain[0x18]}, {&&op19, CyclesMain[0x19]}, {&&op1A, CyclesMain[0x1A]}, {&&op1B, CyclesMain[0x1B]},
        {&&op1C, CyclesMain[0x1C]}, {&&op1D, CyclesMain[0x1D]}, {&&op1E, CyclesMain[0x1E]}, {&&op1F, CyclesMain[0x1F]},
        {&&op20, CyclesMain[0x20]}, {&&op21, CyclesMain[0x21]}, {&&op22, CyclesMain[0x22]}, {&&op23, CyclesMain[0x23]},
        {&&op24, CyclesMain[0x24]}, {&&op25, CyclesMain[0x25]}, {&&op26, CyclesMain[0x26]}, {&&op27, CyclesMain[0x27]},
        {&&op28, CyclesMain[0x28]}, {&&op29, CyclesMain[0x29]}, {&&op2A, CyclesMain[0x2A]}, {&&op2B, CyclesMain[0x2B]},
        {&&op2C, CyclesMain[0x2C]}, {&&op2D, CyclesMain[0x2D]}, {&&op2E, CyclesMain[0x2E]}, {&&op2F, CyclesMain[0x2F]},
        {&&op30, CyclesMain[0x30]}, {&&op31, CyclesMain[0x31]}, {&&op32, CyclesMain[0x32]}, {&&op33, CyclesMain[0x33]},
        {&&op34, CyclesMain[0x34]}, {&&op35, CyclesMain[0x35]}, {&&op36, CyclesMain[0x36]}, {&&op37, CyclesMain[0x37]},
        {&&op38, CyclesMain[0x38]}, {&&op39, CyclesMain[0x39]}, {&&op3A, CyclesMain[0x3A]}, {&&op3B, CyclesMain[0x3B]},
        {&&op3C, CyclesMain[0x3C]}, {&&op3D, CyclesMain[0x3D]}, {&&op3E, CyclesMain[0x3E]}, {&&op3F, CyclesMain[0x3F]},
        {&&op40, CyclesMain[0x40]}, {&&op41, CyclesMain[0x41]}, {&&op42, CyclesMain[0x42]}, {&&op43, CyclesMain[0x43]},
        {&&op44, CyclesMain[0x44]}, {&&op45, CyclesMain[0x45]}, {&&op46, CyclesMain[0x46]}, {&&op47, CyclesMain[0x47]},
        {&&op48, CyclesMain[0x48]}, {&&op49, CyclesMain[0x49]}, {&&op4A, CyclesMain[0x4A]}, {&&op4B, CyclesMain[0x4B]},
        {&&op4C, CyclesMain[0x4C]}, {&&op4D, CyclesMain[0x4D]}, {&&op4E, CyclesMain[0x4E]}, {&&op4F, CyclesMain[0x4F]},
        {&&op50, CyclesMain[0x50]}, {&&op51, CyclesMain[0x51]}, {&&op52, CyclesMain[0x52]}, {&&op53, CyclesMain[0x53]},
        {&&op54, CyclesMain[0x54]}, {&&op55, CyclesMain[0x55]}, {&&op56, CyclesMain[0x56]}, {&&op57, CyclesMain[0x57]},
        {&&op58, CyclesMain[0x58]}, {&&op59, CyclesMain[0x59]}, {&&op5A, CyclesMain[0x5A]}, {&&op5B, CyclesMain[0x5B]},
        {&&op5C, CyclesMain[0x5C]}, {&&op5D, CyclesMain[0x5D]}, {&&op5E, CyclesMain[0x5E]}, {&&op5F, CyclesMain[0x5F]},
        {&&op60, CyclesMain[0x60]}, {&&op61, CyclesMain[0x61]}, {&&op62, CyclesMain[0x62]}, {&&op63, CyclesMain[0x63]},
        {&&op64, CyclesMain[0x64]}, {&&op65, CyclesMain[0x65]}, {&&op66, CyclesMain[0x66]}, {&&op67, CyclesMain[0x67]},
        {&&op68, CyclesMain[0x68]}, {&&op69, CyclesMain[0x69]}, {&&op6A, CyclesMain[0x6A]}, {&&op6B, CyclesMain[0x6B]},
        {&&op6C, CyclesMain[0x6C]}, {&&op6D, CyclesMain[0x6D]}, {&&op6E, CyclesMain[0x6E]}, {&&op6F, CyclesMain[0x6F]},
        {&&op70, CyclesMain[0x70]}, {&&op71, CyclesMain[0x71]}, {&&op72, CyclesMain[0x72]}, {&&op73, CyclesMain[0x73]},
        {&&op74, CyclesMain[0x74]}, {&&op75, CyclesMain[0x75]}, {&&op76, CyclesMain[0x76]}, {&&op77, CyclesMain[0x77]},
        {&&op78, CyclesMain[0x78]}, {&&op79, CyclesMain[0x79]}, {&&op7A, CyclesMain[0x7A]}, {&&op7B, CyclesMain[0x7B]},
        {&&op7C, CyclesMain[0x7C]}, {&&op7D, CyclesMain[0x7D]}, {&&op7E, CyclesMain[0x7E]}, {&&op7F, CyclesMain[0x7F]},
        {&&op80, CyclesMain[0x80]}, {&&op81, CyclesMain[0x81]}, {&&op82, CyclesMain[0x82]}, {&&op83, CyclesMain[0x83]},
        {&&op84, CyclesMain[0x84]}, {&&op85, CyclesMain[0x85]}, {&&op86, CyclesMain[0x86]}, {&&op87, CyclesMain[0x87]},
        {&&op88, CyclesMain[0x88]}, {&&op89, CyclesMain[0x89]}, {&&op8A, CyclesMain[0x8A]}, {&&op8B, CyclesMain[0x8B]},
        {&&op8C, CyclesMain[0x8C]}, {&&op8D, CyclesMain[0x8D]}, {&&op8E, CyclesMain[0x8E]}, {&&op8F, CyclesMain[0x8F]},
        {&&op90, CyclesMain[0x90]}, {&&op91, CyclesMain[0x91]}, {&&op92, CyclesMain[0x92]}, {&&op93, CyclesMain[0x93]},
        {&&op94, CyclesMain[0x94]}, {&&op95, CyclesMain[0x95]}, {&&op96, CyclesMain[0x96]}, {&&op97, CyclesMain[0x97]},
        {&&op98, CyclesMain[0x98]}, {&&op99, CyclesMain[0x99]}, {&&op9A, CyclesMain[0x9A]}, {&&op9B, CyclesMain[0x9B]},
        {&&op9C, CyclesMain[0x9C]}, {&&op9D, CyclesMain[0x9D]}, {&&op9E, CyclesMain[0x9E]}, {&&op9F, CyclesMain[0x9F]},
        {&&opA0, CyclesMain[0xA0]}, {&&opA1, CyclesMain[0xA1]}, {&&opA2, CyclesMain[0xA2]}, {&&opA3, CyclesMain[0xA3]},
        {&&opA4, CyclesMain[0xA4]}, {&&opA5, CyclesMain[0xA5]}, {&&opA6, CyclesMain[0xA6]}, {&&opA7, CyclesMain[0xA7]},
        {&&opA8, CyclesMain[0xA8]}, {&&opA9, CyclesMain[0xA9]}, {&&opAA, CyclesMain[0xAA]}, {&&opAB, CyclesMain[0xAB]},
        {&&opAC, CyclesMain[0xAC]}, {&&opAD, CyclesMain[0xAD]}, {&&opAE, CyclesMain[0xAE]}, {&&opAF, CyclesMain[0xAF]},
        {&&opB0, CyclesMain[0xB0]}, {&&opB1, CyclesMain[0xB1]}, {&&opB2, CyclesMain[0xB2]}, {&&opB3, CyclesMain[0xB3]},
        {&&opB4, CyclesMain[0xB4]}, {&&opB5, CyclesMain[0xB5]}, {&&opB6, CyclesMain[0xB6]}, {&&opB7, CyclesMain[0xB7]},
        {&&opB8, CyclesMain[0xB8]}, {&&opB9, CyclesMain[0xB9]}, {&&opBA, CyclesMain[0xBA]}, {&&opBB, CyclesMain[0xBB]},
        {&&opBC, CyclesMain[0xBC]}, {&&opBD, CyclesMain[0xBD]}, {&&opBE, CyclesMain[0xBE]}, {&&opBF, CyclesMain[0xBF]},
        {&&opC0, CyclesMain[0xC0]}, {&&opC1, CyclesMain[0xC1]}, {&&opC2, CyclesMain[0xC2]}, {&&opC3, CyclesMain[0xC3]},
        {&&opC4, CyclesMain[0xC4]}, {&&opC5, CyclesMain[0xC5]}, {&&opC6, CyclesMain[0xC6]}, {&&opC7, CyclesMain[0xC7]},
        {&&opC8, CyclesMain[0xC8]}, {&&opC9, CyclesMain[0xC9]}, {&&opCA, CyclesMain[0xCA]}, {&&opCB, CyclesMain[0xCB]},
        {&&opCC, CyclesMain[0xCC]}, {&&opCD, CyclesMain[0xCD]}, {&&opCE, CyclesMain[0xCE]}, {&&opCF, CyclesMain[0xCF]},
        {&&opD0, CyclesMain[0xD0]}, {&&opD1, CyclesMain[0xD1]}, {&&opD2, CyclesMain[0xD2]}, {&&opD3, CyclesMain[0xD3]},
        {&&opD4, CyclesMain[0xD4]}, {&&opD5, CyclesMain[0xD5]}, {&&opD6, CyclesMain[0xD6]}, {&&opD7, CyclesMain[0xD7]},
        {&&opD8, CyclesMain[0xD8]}, {&&opD9, CyclesMain[0xD9]}, {&&opDA, CyclesMain[0xDA]}, {&&opDB, CyclesMain[0xDB]},
        {&&opDC, CyclesMain[0xDC]}, {&&opDD, CyclesMain[0xDD]}, {&&opDE, CyclesMain[0xDE]}, {&&opDF, CyclesMain[0xDF]},
        {&&opE0, CyclesMain[0xE0]}, {&&opE1, CyclesMain[0xE1]}, {&&opE2, CyclesMain[0xE2]}, {&&opE3, CyclesMain[0xE3]},
        {&&opE4, CyclesMain[0xE4]}, {&&opE5, CyclesMain[0xE5]}, {&&opE6, CyclesMain[0xE6]}, {&&opE7, CyclesMain[0xE7]},
        {&&opE8, CyclesMain[0xE8]}, {&&opE9, CyclesMain[0xE9]}, {&&opEA, CyclesMain[0xEA]}, {&&opEB, CyclesMain[0xEB]},
        {&&opEC, CyclesMain[0xEC]}, {&&opED, CyclesMain[0xED]}, {&&opEE, CyclesMain[0xEE]}, {&&opEF, CyclesMain[0xEF]},
        {&&opF0, CyclesMain[0xF0]}, {&&opF1, CyclesMain[0xF1]}, {&&opF2, CyclesMain[0xF2]}, {&&opF3, CyclesMain[0xF3]},
        {&&opF4, CyclesMain[0xF4]}, {&&opF5, CyclesMain[0xF5]}, {&&opF6, CyclesMain[0xF6]}, {&&opF7, CyclesMain[0xF7]},
        {&&opF8, CyclesMain[0xF8]}, {&&opF9, CyclesMain[0xF9]}, {&&opFA, CyclesMain[0xFA]}, {&&opFB, CyclesMain[0xFB]},
        {&&opFC, CyclesMain[0xFC]}, {&&opFD, CyclesMain[0xFD]}, {&&opFE, CyclesMain[0xFE]}, {&&opFF, CyclesMain[0xFF]},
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
    // After DD or FD: the opcodes that name HL, H, L or the byte at HL, with their CyclesXX costs;
    // every other opcode runs its unprefixed code at no cost (xxFree).
    static const Entry indexed[256] = {
        {&&xxFree, CyclesXX[0x00]}, {&&xxFree, CyclesXX[0x01]}, {&&xxFree, CyclesXX[0x02]}, {&&xxFree, CyclesXX[0x03]},
        {&&xxFree, CyclesXX[0x04]}, {&&xxFree, CyclesXX[0x05]}, {&&xxFree, CyclesXX[0x06]}, {&&xxFree, CyclesXX[0x07]},
        {&&xxFree, CyclesXX[0x08]}, {&&xx09, CyclesXX[0x09]}, {&&xxFree, CyclesXX[0x0A]}, {&&xxFree, CyclesXX[0x0B]},
        {&&xxFree, CyclesXX[0x0C]}, {&&xxFree, CyclesXX[0x0D]}, {&&xxFree, CyclesXX[0x0E]}, {&&xxFree, CyclesXX[0x0F]},
        {&&xxFree, CyclesXX[0x10]}, {&&xxFree, CyclesXX[0x11]}, {&&xxFree, CyclesXX[0x12]}, {&&xxFree, CyclesXX[0x13]},
        {&&xxFree, CyclesXX[0x14]}, {&&xxFree, CyclesXX[0x15]}, {&&xxFree, CyclesXX[0x16]}, {&&xxFree, CyclesXX[0x17]},
        {&&xxFree, CyclesXX[0x18]}, {&&xx19, CyclesXX[0x19]}, {&&xxFree, CyclesXX[0x1A]}, {&&xxFree, CyclesXX[0x1B]},
        {&&xxFree, CyclesXX[0x1C]}, {&&xxFree, CyclesXX[0x1D]}, {&&xxFree, CyclesXX[0x1E]}, {&&xxFree, CyclesXX[0x1F]},
        {&&xxFree, CyclesXX[0x20]}, {&&xx21, CyclesXX[0x21]}, {&&xx22, CyclesXX[0x22]}, {&&xx23, CyclesXX[0x23]},
        {&&xx24, CyclesXX[0x24]}, {&&xx25, CyclesXX[0x25]}, {&&xx26, CyclesXX[0x26]}, {&&xxFree, CyclesXX[0x27]},
        {&&xxFree, CyclesXX[0x28]}, {&&xx29, CyclesXX[0x29]}, {&&xx2A, CyclesXX[0x2A]}, {&&xx2B, CyclesXX[0x2B]},
        {&&xx2C, CyclesXX[0x2C]}, {&&xx2D, CyclesXX[0x2D]}, {&&xx2E, CyclesXX[0x2E]}, {&&xxFree, CyclesXX[0x2F]},
        {&&xxFree, CyclesXX[0x30]}, {&&xxFree, CyclesXX[0x31]}, {&&xxFree, CyclesXX[0x32]}, {&&xxFree, CyclesXX[0x33]},
        {&&xx34, CyclesXX[0x34]}, {&&xx35, CyclesXX[0x35]}, {&&xx36, CyclesXX[0x36]}, {&&xxFree, CyclesXX[0x37]},
        {&&xxFree, CyclesXX[0x38]}, {&&xx39, CyclesXX[0x39]}, {&&xxFree, CyclesXX[0x3A]}, {&&xxFree, CyclesXX[0x3B]},
        {&&xxFree, CyclesXX[0x3C]}, {&&xxFree, CyclesXX[0x3D]}, {&&xxFree, CyclesXX[0x3E]}, {&&xxFree, CyclesXX[0x3F]},
        {&&xxFree, CyclesXX[0x40]}, {&&xxFree, CyclesXX[0x41]}, {&&xxFree, CyclesXX[0x42]}, {&&xxFree, CyclesXX[0x43]},
        {&&xx44, CyclesXX[0x44]}, {&&xx45, CyclesXX[0x45]}, {&&xx46, CyclesXX[0x46]}, {&&xxFree, CyclesXX[0x47]},
        {&&xxFree, CyclesXX[0x48]}, {&&xxFree, CyclesXX[0x49]}, {&&xxFree, CyclesXX[0x4A]}, {&&xxFree, CyclesXX[0x4B]},
        {&&xx4C, CyclesXX[0x4C]}, {&&xx4D, CyclesXX[0x4D]}, {&&xx4E, CyclesXX[0x4E]}, {&&xxFree, CyclesXX[0x4F]},
        {&&xxFree, CyclesXX[0x50]}, {&&xxFree, CyclesXX[0x51]}, {&&xxFree, CyclesXX[0x52]}, {&&xxFree, CyclesXX[0x53]},
        {&&xx54, CyclesXX[0x54]}, {&&xx55, CyclesXX[0x55]}, {&&xx56, CyclesXX[0x56]}, {&&xxFree, CyclesXX[0x57]},
        {&&xxFree, CyclesXX[0x58]}, {&&xxFree, CyclesXX[0x59]}, {&&xxFree, CyclesXX[0x5A]}, {&&xxFree, CyclesXX[0x5B]},
        {&&xx5C, CyclesXX[0x5C]}, {&&xx5D, CyclesXX[0x5D]}, {&&xx5E, CyclesXX[0x5E]}, {&&xxFree, CyclesXX[0x5F]},
        {&&xx60, CyclesXX[0x60]}, {&&xx61, CyclesXX[0x61]}, {&&xx62, CyclesXX[0x62]}, {&&xx63, CyclesXX[0x63]},
        {&&xx64, CyclesXX[0x64]}, {&&xx65, CyclesXX[0x65]}, {&&xx66, CyclesXX[0x66]}, {&&xx67, CyclesXX[0x67]},
        {&&xx68, CyclesXX[0x68]}, {&&xx69, CyclesXX[0x69]}, {&&xx6A, CyclesXX[0x6A]}, {&&xx6B, CyclesXX[0x6B]},
        {&&xx6C, CyclesXX[0x6C]}, {&&xx6D, CyclesXX[0x6D]}, {&&xx6E, CyclesXX[0x6E]}, {&&xx6F, CyclesXX[0x6F]},
        {&&xx70, CyclesXX[0x70]}, {&&xx71, CyclesXX[0x71]}, {&&xx72, CyclesXX[0x72]}, {&&xx73, CyclesXX[0x73]},
        {&&xx74, CyclesXX[0x74]}, {&&xx75, CyclesXX[0x75]}, {&&xx76, CyclesXX[0x76]}, {&&xx77, CyclesXX[0x77]},
        {&&xxFree, CyclesXX[0x78]}, {&&xxFree, CyclesXX[0x79]}, {&&xxFree, CyclesXX[0x7A]}, {&&xxFree, CyclesXX[0x7B]},
        {&&xx7C, CyclesXX[0x7C]}, {&&xx7D, CyclesXX[0x7D]}, {&&xx7E, CyclesXX[0x7E]}, {&&xxFree, CyclesXX[0x7F]},
        {&&xxFree, CyclesXX[0x80]}, {&&xxFree, CyclesXX[0x81]}, {&&xxFree, CyclesXX[0x82]}, {&&xxFree, CyclesXX[0x83]},
        {&&xx84, CyclesXX[0x84]}, {&&xx85, CyclesXX[0x85]}, {&&xx86, CyclesXX[0x86]}, {&&xxFree, CyclesXX[0x87]},
        {&&xxFree, CyclesXX[0x88]}, {&&xxFree, CyclesXX[0x89]}, {&&xxFree, CyclesXX[0x8A]}, {&&xxFree, CyclesXX[0x8B]},
        {&&xx8C, CyclesXX[0x8C]}, {&&xx8D, CyclesXX[0x8D]}, {&&xx8E, CyclesXX[0x8E]}, {&&xxFree, CyclesXX[0x8F]},
        {&&xxFree, CyclesXX[0x90]}, {&&xxFree, CyclesXX[0x91]}, {&&xxFree, CyclesXX[0x92]}, {&&xxFree, CyclesXX[0x93]},
        {&&xx94, CyclesXX[0x94]}, {&&xx95, CyclesXX[0x95]}, {&&xx96, CyclesXX[0x96]}, {&&xxFree, CyclesXX[0x97]},
        {&&xxFree, CyclesXX[0x98]}, {&&xxFree, CyclesXX[0x99]}, {&&xxFree, CyclesXX[0x9A]}, {&&xxFree, CyclesXX[0x9B]},
        {&&xx9C, CyclesXX[0x9C]}, {&&xx9D, CyclesXX[0x9D]}, {&&xx9E, CyclesXX[0x9E]}, {&&xxFree, CyclesXX[0x9F]},
        {&&xxFree, CyclesXX[0xA0]}, {&&xxFree, CyclesXX[0xA1]}, {&&xxFree, CyclesXX[0xA2]}, {&&xxFree, CyclesXX[0xA3]},
        {&&xxA4, CyclesXX[0xA4]}, {&&xxA5, CyclesXX[0xA5]}, {&&xxA6, CyclesXX[0xA6]}, {&&xxFree, CyclesXX[0xA7]},
        {&&xxFree, CyclesXX[0xA8]}, {&&xxFree, CyclesXX[0xA9]}, {&&xxFree, CyclesXX[0xAA]}, {&&xxFree, CyclesXX[0xAB]},
        {&&xxAC, CyclesXX[0xAC]}, {&&xxAD, CyclesXX[0xAD]}, {&&xxAE, CyclesXX[0xAE]}, {&&xxFree, CyclesXX[0xAF]},
        {&&xxFree, CyclesXX[0xB0]}, {&&xxFree, CyclesXX[0xB1]}, {&&xxFree, CyclesXX[0xB2]}, {&&xxFree, CyclesXX[0xB3]},
        {&&xxB4, CyclesXX[0xB4]}, {&&xxB5, CyclesXX[0xB5]}, {&&xxB6, CyclesXX[0xB6]}, {&&xxFree, CyclesXX[0xB7]},
        {&&xxFree, CyclesXX[0xB8]}, {&&xxFree, CyclesXX[0xB9]}, {&&xxFree, CyclesXX[0xBA]}, {&&xxFree, CyclesXX[0xBB]},
        {&&xxBC, CyclesXX[0xBC]}, {&&xxBD, CyclesXX[0xBD]}, {&&xxBE, CyclesXX[0xBE]}, {&&xxFree, CyclesXX[0xBF]},
        {&&xxFree, CyclesXX[0xC0]}, {&&xxFree, CyclesXX[0xC1]}, {&&xxFree, CyclesXX[0xC2]}, {&&xxFree, CyclesXX[0xC3]},
        {&&xxFree, CyclesXX[0xC4]}, {&&xxFree, CyclesXX[0xC5]}, {&&xxFree, CyclesXX[0xC6]}, {&&xxFree, CyclesXX[0xC7]},
        {&&xxFree, CyclesXX[0xC8]}, {&&xxFree, CyclesXX[0xC9]}, {&&xxFree, CyclesXX[0xCA]}, {&&xxCB, CyclesXX[0xCB]},
        {&&xxFree, CyclesXX[0xCC]}, {&&xxFree, CyclesXX[0xCD]}, {&&xxFree, CyclesXX[0xCE]}, {&&xxFree, CyclesXX[0xCF]},
        {&&xxFree, CyclesXX[0xD0]}, {&&xxFree, CyclesXX[0xD1]}, {&&xxFree, CyclesXX[0xD2]}, {&&xxFree, CyclesXX[0xD3]},
        {&&xxFree, CyclesXX[0xD4]}, {&&xxFree, CyclesXX[0xD5]}, {&&xxFree, CyclesXX[0xD6]}, {&&xxFree, CyclesXX[0xD7]},
        {&&xxFree, CyclesXX[0xD8]}, {&&xxFree, CyclesXX[0xD9]}, {&&xxFree, CyclesXX[0xDA]}, {&&xxFree, CyclesXX[0xDB]},
        {&&xxFree, CyclesXX[0xDC]}, {&&xxPrefix, CyclesXX[0xDD]}, {&&xxFree, CyclesXX[0xDE]}, {&&xxFree, CyclesXX[0xDF]},
        {&&xxFree, CyclesXX[0xE0]}, {&&xxE1, CyclesXX[0xE1]}, {&&xxFree, CyclesXX[0xE2]}, {&&xxE3, CyclesXX[0xE3]},
        {&&xxFree, CyclesXX[0xE4]}, {&&xxE5, CyclesXX[0xE5]}, {&&xxFree, CyclesXX[0xE6]}, {&&xxFree, CyclesXX[0xE7]},
        {&&xxFree, CyclesXX[0xE8]}, {&&xxE9, CyclesXX[0xE9]}, {&&xxFree, CyclesXX[0xEA]}, {&&xxFree, CyclesXX[0xEB]},
        {&&xxFree, CyclesXX[0xEC]}, {&&xxED, CyclesXX[0xED]}, {&&xxFree, CyclesXX[0xEE]}, {&&xxFree, CyclesXX[0xEF]},
        {&&xxFree, CyclesXX[0xF0]}, {&&xxFree, CyclesXX[0xF1]}, {&&xxFree, CyclesXX[0xF2]}, {&&xxFree, CyclesXX[0xF3]},
        {&&xxFree, CyclesXX[0xF4]}, {&&xxFree, CyclesXX[0xF5]}, {&&xxFree, CyclesXX[0xF6]}, {&&xxFree, CyclesXX[0xF7]},
        {&&xxFree, CyclesXX[0xF8]}, {&&xxF9, CyclesXX[0xF9]}, {&&xxFree, CyclesXX[0xFA]}, {&&xxFree, CyclesXX[0xFB]},
        {&&xxFree, CyclesXX[0xFC]}, {&&xxPrefix, CyclesXX[0xFD]}, {&&xxFree, CyclesXX[0xFE]}, {&&xxFree, CyclesXX[0xFF]},
    };
    RunningCpu cpu = startRunning(record);
    const int32_t start = cpu.cycleBudget;
    int32_t zeroCostSteps = 0;
    uint8_t opcode;
    uint16_t index = 0; // IX or IY while a DD or FD instruction runs
    bool onIY = false;

#define DISPATCH()                                                                                    \
    do {                                                                                              \
        opcode = readMemory(cpu.PC++);                                                                \
        cpu.cycleBudget -= unprefixed[opcode].cost;                                                   \
        goto* unprefixed[opcode].code;                                                                \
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
        if (cpu.cycleBudget == (before)) COUNT_FREE();                                                \
    } while (false)

// A step that is known to charge nothing.
#define COUNT_FREE()                                                                                  \
    do {                                                                                              \
        if (++zeroCostSteps == ZERO_COST_STEP_LIMIT) goto done;                                       \
    } while (false)

#define NEXT_AFTER_INDEX_WRITE                                                                        \
    do {                                                                                              \
        if (onIY)                                                                                     \
            cpu.IY = index;                                                                           \
        else                                                                                          \
            cpu.IX = index;                                                                           \
        NEXT_INSTRUCTION;                                                                             \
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
indexedStep:
    opcode = fetchByte(cpu);
    cpu.cycleBudget -= indexed[opcode].cost;
    goto* indexed[opcode].code;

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
xx34:
    {
        const uint16_t a = indexedAddress(cpu, index);
        writeMemory(a, inc8(cpu, readMemory(a)));
    }
    NEXT_INSTRUCTION;
xx35:
    {
        const uint16_t a = indexedAddress(cpu, index);
        writeMemory(a, dec8(cpu, readMemory(a)));
    }
    NEXT_INSTRUCTION;
xx36:
    {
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
xxCB:
    {
        const int32_t before = cpu.cycleBudget;
        executeXXCB(cpu, index);
        COUNT_IF_FREE(before);
    }
    NEXT_INSTRUCTION;
xxPrefix:
    cpu.PC = static_cast<uint16_t>(cpu.PC - 1);
    COUNT_FREE();
    NEXT_INSTRUCTION;
xxED:
    COUNT_FREE();
    NEXT_INSTRUCTION;
xxFree:
    RUN_FREE(opcode);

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
#undef NEXT_AFTER_INDEX_WRITE
#undef COUNT_FREE
#undef COUNT_IF_FREE
#undef NEXT_INSTRUCTION
#undef DISPATCH
}
