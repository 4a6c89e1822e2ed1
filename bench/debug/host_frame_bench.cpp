// What the debugger costs pelmo's own frame (host/debug_session.cpp, runHostMachineFrame) on the
// VZ machine: with no breakpoint against the machine's plain frame (runMachineFrame), whose
// difference must stay within 2 %; and with ten breakpoints that never hit, run by the watched
// frame, as a share of the 20 ms a frame has in real time. The program fills the screen in a loop
// with the frame interrupt on, so that every kind of access is there to be checked.
#include "host/debug_session.h"
#include "host/frame_loop.h"
#include "host/machine_start.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// EI / again: LD HL,7000h / LD BC,0800h / fill: LD (HL),A / INC HL / DEC BC / LD A,B / OR C /
// JR NZ,fill / LD A,(lives) / INC A / LD (lives),A / JR again / lives: DB 0
const std::vector<uint8_t> FILL = {0xFB, 0x21, 0x00, 0x70, 0x01, 0x00, 0x08, 0x77, 0x23, 0x0B, 0x78, 0xB1,
                                   0x20, 0xF9, 0x3A, 0x17, 0x80, 0x3C, 0x32, 0x17, 0x80, 0x18, 0xEA, 0x00};

void prepare() {
    HostOptions options;
    options.romPath = "/nonexistent/vzrom.v20";
    options.fontPath = "/nonexistent/vz200.fnt";
    options.romNamed = options.fontNamed = true;
    desktop.session.machine.host = MachineHost{};
    powerOnWithFallbacks(options);
    // Past the open ROM's start, then the program.
    for (int frame = 0; frame < 20; ++frame)
        runMachineFrame(desktop.session.machine, false);
    std::copy(FILL.begin(), FILL.end(), desktop.session.machine.memoryImage + 0x8000);
    desktop.session.machine.cpu.PC = 0x8000;
    desktop.session.machine.cpu.IFF =
        static_cast<uint8_t>(desktop.session.machine.cpu.IFF & ~IFF_HALT); // the ROM waits for a key halted
}

void addTenBreakpoints() {
    std::string error;
    // Beside everything the program and the ROM's interrupt touch, one condition that never holds.
    for (const char* write : {"9000-91FF", "C000", "D000-D0FF=20", "E000", "8017 if A == 0x300"})
        desktop.debug.breakpoints.add(*parseBreakpoint(BreakKind::Write, write, nullptr, error));
    for (const char* read : {"A000-A0FF", "B000"})
        desktop.debug.breakpoints.add(*parseBreakpoint(BreakKind::Read, read, nullptr, error));
    for (const char* execute : {"4000", "5000-50FF"})
        desktop.debug.breakpoints.add(*parseBreakpoint(BreakKind::Execute, execute, nullptr, error));
    desktop.debug.breakpoints.add(*parseBreakpoint(BreakKind::PortOut, "20", nullptr, error));
}

double frameSeconds(bool viaSession) {
    const auto start = std::chrono::steady_clock::now();
    if (viaSession)
        runHostMachineFrame(desktop.session.machine, false);
    else
        runMachineFrame(desktop.session.machine, false);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both run the same frame from the same machine state, in turn, so that they do the same work
// under the same load on a shared host; the fastest of each is compared, which noise from
// elsewhere only slows. The state moves on by a frame each time, so that all the program's
// frames are met.
void BM_NoBreakpoint(benchmark::State& state) {
    desktop.debug = DebugSession{};
    prepare();
    static VzMachine start;
    double fastest[2] = {1e9, 1e9};
    for (auto _ : state) {
        start = desktop.session.machine;
        for (int viaSession = 0; viaSession < 2; ++viaSession) {
            desktop.session.machine = start;
            fastest[viaSession] = std::min(fastest[viaSession], frameSeconds(viaSession != 0));
        }
    }
    state.counters["plain_us"] = fastest[0] * 1e6;
    state.counters["session_us"] = fastest[1] * 1e6;
    state.counters["extra_percent"] = 100.0 * (fastest[1] / fastest[0] - 1.0);
}

void BM_TenBreakpoints(benchmark::State& state) {
    desktop.debug = DebugSession{};
    addTenBreakpoints();
    prepare();
    double total = 0;
    for (auto _ : state) {
        total += frameSeconds(true);
        if (desktop.debug.paused) state.SkipWithError("a breakpoint hit");
    }
    state.counters["slot_percent"] = 100.0 * total / static_cast<double>(state.iterations()) / 0.020;
    desktop.debug = DebugSession{};
}

} // namespace

BENCHMARK(BM_NoBreakpoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenBreakpoints)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
