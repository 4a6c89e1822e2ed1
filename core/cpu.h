// The Z80 processor core's public face: the register record and the calls that reset it, step it
// and run it frame by frame.
//
// The core includes nothing of the machine around it. It reaches memory and I/O through a bus,
// a type of the caller's (the VZ machine, the CP/M runner, the core's own tests) with these hooks;
// addresses arrive already reduced modulo 65536, port numbers are the 8-bit port address with a
// zero high byte:
//
//   uint8_t read(uint16_t address);              every memory read
//   void write(uint16_t address, uint8_t value);
//   uint8_t in(uint16_t port);
//   void out(uint16_t port, uint8_t value);
//   void trap(CpuState& cpu);                    the ED FE trap opcode
//
// and, only where a bus has them (the others pay nothing):
//
//   uint8_t fetchOpcode(uint16_t address);  the opcode bytes (an instruction's first byte and the
//                                           byte after each prefix) instead of read
//   bool fetchesPlainly(uint16_t pc);       true where the bytes pc to pc + 3 (the longest
//   uint8_t plainByte(uint16_t address);    instruction) are plainByte's, with no hook to call:
//                                           a frame fetches an instruction there with plainByte
//                                           alone, in place of fetchOpcode and read, and runs one
//                                           anywhere else as a step of its own; such a bus
//                                           instantiates the step group too (core/run.h)
//   bool stopBefore(uint16_t pc);           asked before each instruction of a run but its first;
//                                           true ends the run there, that instruction not begun
//   uint16_t jump(uint16_t pc, uint16_t target, bool computed);
//                                           where a JP, CALL or JP (rr) taken at pc (the address
//                                           after it) goes instead of target (core/flow.h)
//   CpuState& record();                     a bus that is a handle on the machine holding the
//                                           record it runs on: copied into the loop, the record
//                                           reached through it (core/running_cpu.h)
//
// The calls below are templates over the bus. Their definitions are in core/run.h, which only the
// files that instantiate them for a bus include (made by pelmo_core_instances, core/CMakeLists.txt),
// with the bus's hooks inlined into the instruction loop; every other file calls them through this
// header.
#pragma once

#include <cstdint>

struct CpuState {
    uint16_t AF, BC, DE, HL, IX, IY, PC, SP;
    uint16_t AF2, BC2, DE2, HL2;
    uint8_t IFF;            // interrupt and halt status, IFF_* bits
    uint8_t I;              // high byte of the mode-2 vector table address
    int32_t cyclesPerFrame; // T-states per frame; set by the core's caller before the reset
    int32_t cycleBudget;    // T-states left in this frame; the frame ends when it is negative
};

constexpr uint8_t IFF_1 = 0x01;    // maskable interrupts are accepted
constexpr uint8_t IFF_IM1 = 0x02;  // interrupt mode 1
constexpr uint8_t IFF_IM2 = 0x04;  // interrupt mode 2 (wins over IFF_IM1)
constexpr uint8_t IFF_2 = 0x40;    // IFF_1 as it was when the last interrupt was accepted
constexpr uint8_t IFF_HALT = 0x80; // halted on a HALT opcode

// Interrupt request words for raiseInterrupt. Anything but INT_NMI is a maskable request.
constexpr uint16_t INT_NMI = 0x0066;
// The frame interrupt. In mode 0 the request word is the jump target and 0x0038 sends it where
// the VZ's floating data bus (0xFF, RST 38h) would; in mode 1 the value plays no part.
constexpr uint16_t INT_FRAME = 0x0038;

// runFrame also ends the frame once this many of its steps have charged nothing (see core/run.h).
constexpr int32_t ZERO_COST_STEP_LIMIT = 65536;

// During runFrame the hooks may read cyclesPerFrame and cycleBudget of the record, which are kept
// current; the registers are written back at the end of the frame, and before a trap call, which
// sees and may change the whole record. A frame that stopBefore ended is left unfinished: no
// refill, no interrupt; the next runFrame goes on with the budget left.
void resetCpu(CpuState& cpu);
template <class Bus> uint16_t executeOne(CpuState& cpu, Bus& bus);
template <class Bus> uint16_t runFrame(CpuState& cpu, Bus& bus);
template <class Bus> void raiseInterrupt(CpuState& cpu, Bus& bus, uint16_t request);

// The loop of runFrame by itself, for a runner that has no frame interrupt (z80-cpm): steps while
// the budget is 0 or more and fewer than ZERO_COST_STEP_LIMIT steps have charged nothing; it
// neither refills the budget nor offers an interrupt.
struct FrameSteps {
    int32_t spent;         // the budget used: its start less its end, or, when a HALT ended the run,
                           // less what was left when the HALT gave the rest up
    int32_t zeroCostSteps; // steps that charged nothing
    bool stopped;          // the bus's stopBefore ended the run
};
template <class Bus> FrameSteps runSteps(CpuState& cpu, Bus& bus);
// The same, adding the number of steps to `steps`.
template <class Bus> FrameSteps runCountedSteps(CpuState& cpu, Bus& bus, uint64_t& steps);
