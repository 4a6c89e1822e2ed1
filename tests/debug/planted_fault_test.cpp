// The engine's pieces together on a program of our own: pasmo's symbol file found beside the
// program, a write breakpoint given in the command-line form, the program run on the core one
// instruction at a time with every write checked, and the report of the hit.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "debug/break_report.h"
#include "debug/symbols.h"
#include "debug/trace_format.h"
#include "tests/core/flat_ram.h"

namespace {

const MemoryReader flatMemory = [](uint16_t a) { return flat_ram::memory[a]; };

struct Hit {
    BreakEvent event;
    std::string traceLine; // of the instruction that made the access
};

// Runs from 0x8000 until a write hits or the program halts.
std::optional<Hit> runUntilWriteHit(const BreakpointList& breakpoints, const SymbolTable& symbols) {
    std::ifstream in(PLANTED_PROGRAM, std::ios::binary);
    const std::vector<uint8_t> program((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
    EXPECT_FALSE(program.empty()) << PLANTED_PROGRAM;
    CpuState cpu = freshCpu();
    std::copy(program.begin(), program.end(), flat_ram::memory.begin() + 0x8000);
    cpu.PC = 0x8000;
    for (int steps = 0; steps < 1000 && !(cpu.IFF & IFF_HALT); ++steps) {
        const CpuState before = cpu;
        const std::string line = formatTraceLine(before, flatMemory, &symbols, 0, 0);
        flat_ram::clearTrace();
        executeOne(cpu);
        for (const HookCall& call : flat_ram::trace) {
            if (call.kind != HookKind::Write || !breakpoints.mayHitWrite(call.address)) continue;
            if (breakpoints.hit(BreakKind::Write, call.address, call.value, before, flatMemory))
                return Hit{{BreakKind::Write, before.PC, call.address, call.value}, line};
        }
    }
    return std::nullopt;
}

TEST(PlantedFault, AWriteBreakpointFindsTheOverrun) {
    const std::optional<std::string> symbolFile = findSymbolFileBeside(PLANTED_PROGRAM);
    ASSERT_TRUE(symbolFile);
    SymbolTable symbols;
    SymbolFileError symbolError;
    ASSERT_TRUE(loadSymbolFile(*symbolFile, symbols, symbolError))
        << describeSymbolFileError(*symbolFile, symbolError);
    const uint16_t fill = *symbols.valueOf("fill");

    // The buffer and its guard, but only on the loop's last round: the guard's own write.
    for (const char* form : {"guard", "buffer-guard=2A if B == 1"}) {
        std::string error;
        const std::optional<Breakpoint> breakpoint = parseBreakpoint(BreakKind::Write, form, &symbols, error);
        ASSERT_TRUE(breakpoint) << error;
        BreakpointList breakpoints;
        breakpoints.add(*breakpoint);
        const std::optional<Hit> hit = runUntilWriteHit(breakpoints, symbols);
        ASSERT_TRUE(hit) << form;
        EXPECT_EQ(hit->event.instruction, fill) << form;
        EXPECT_EQ(hit->event.address, *symbols.valueOf("guard")) << form;
        char expected[80];
        std::snprintf(expected, sizeof expected, "pelmo: break at 0x%04X: write of 0x2A to 0x%04X (guard)",
                      fill, *symbols.valueOf("guard"));
        EXPECT_EQ(breakLine(hit->event, &symbols), expected);
        EXPECT_NE(hit->traceLine.find("LD (HL),A"), std::string::npos) << hit->traceLine;
        EXPECT_NE(hit->traceLine.find("BC=0100"), std::string::npos) << hit->traceLine;
    }
}

} // namespace
