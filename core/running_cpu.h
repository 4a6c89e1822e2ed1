// The processor as the decoders see it while they run: the registers in a private record, so the
// compiler can keep them in machine registers across the hooks (a byte stored through the bus's
// write cannot alias a record that is not in memory), the bus whose hooks the decoders call, and
// the caller's record for what the machine may look at during the frame: the budget, which stays
// the caller's own throughout so that the hooks can read the emulated time, and the whole record
// around a trap call.
#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>

#include "core/cpu.h"
#include "core/force_inline.h"

// Counts the budget and stores each new value in the caller's record, where the hooks may read it;
// it is never read back from there, so a store through the hooks costs no reload.
class LiveBudget {
  public:
    [[gnu::always_inline]] explicit LiveBudget(int32_t& shown) : value(shown), shown(shown) {}
    [[gnu::always_inline]] operator int32_t() const { return value; }
    [[gnu::always_inline]] LiveBudget& operator=(int32_t v) {
        value = v;
        shown = v;
        return *this;
    }
    [[gnu::always_inline]] LiveBudget& operator-=(int32_t n) { return *this = value - n; }
    [[gnu::always_inline]] LiveBudget& operator+=(int32_t n) { return *this = value + n; }
    [[gnu::always_inline]] void reload() { value = shown; }
    // Ends the frame after the step under way, which charges nothing more, while the hooks still
    // see the true budget (and reload() brings it back for the end of the frame).
    [[gnu::always_inline]] void endAfterThisStep() { value = -1; }

  private:
    int32_t value;
    int32_t& shown;
};

// A bus that is only a handle on a machine that holds the processor's record (it names the
// record with record()) is copied into the running processor, and the record is reached through
// it: the compiler then keeps one register for the machine's memory and the record, where a
// reference to the caller's bus and a separate record take two and left a Z80 register on the
// stack (the VZ frame at the open ROM's prompt a tenth slower). Its record() must be the record
// the loop is called with.
template <class Bus>
concept HandleBus = requires(Bus& bus) {
    { bus.record() } -> std::same_as<CpuState&>;
};

// A bus whose plain memory a frame fetches instructions from (fetchesPlainly in core/cpu.h).
template <class Bus>
concept PlainFetchBus = requires(Bus& bus, uint16_t address) {
    { bus.fetchesPlainly(address) } -> std::same_as<bool>;
    { bus.plainByte(address) } -> std::same_as<uint8_t>;
};

// plainFetches: the running instruction's bytes come from the bus's plainByte (see core/access.h).
template <class Bus, bool fetchesPlainly = false> struct RunningCpu {
    static constexpr bool plainFetches = fetchesPlainly;
    uint16_t AF, BC, DE, HL, IX, IY, PC, SP;
    uint16_t AF2, BC2, DE2, HL2;
    uint8_t IFF, I;
    LiveBudget cycleBudget;
    CpuState& record;
    std::conditional_t<HandleBus<Bus>, Bus, Bus&> bus;
    int32_t budgetLeftAtHalt; // what a HALT gave up, for FrameSteps
};

template <bool plainFetches, class Bus>
CORE_INLINE RunningCpu<Bus, plainFetches> startRunning(CpuState& given, Bus& bus) {
    CpuState& cpu = [&]() -> CpuState& {
        if constexpr (HandleBus<Bus>)
            return bus.record();
        else
            return given;
    }();
    return {cpu.AF,  cpu.BC,  cpu.DE,  cpu.HL,  cpu.IX,
            cpu.IY,  cpu.PC,  cpu.SP,  cpu.AF2, cpu.BC2,
            cpu.DE2, cpu.HL2, cpu.IFF, cpu.I,   LiveBudget(cpu.cycleBudget),
            cpu,     bus,     0};
}

CORE_INLINE void storeRegisters(const auto& r) {
    CpuState& cpu = r.record;
    cpu.AF = r.AF, cpu.BC = r.BC, cpu.DE = r.DE, cpu.HL = r.HL, cpu.IX = r.IX, cpu.IY = r.IY;
    cpu.PC = r.PC, cpu.SP = r.SP, cpu.AF2 = r.AF2, cpu.BC2 = r.BC2, cpu.DE2 = r.DE2, cpu.HL2 = r.HL2;
    cpu.IFF = r.IFF, cpu.I = r.I;
}

CORE_INLINE void loadRegisters(auto& r) {
    const CpuState& cpu = r.record;
    r.AF = cpu.AF, r.BC = cpu.BC, r.DE = cpu.DE, r.HL = cpu.HL, r.IX = cpu.IX, r.IY = cpu.IY;
    r.PC = cpu.PC, r.SP = cpu.SP, r.AF2 = cpu.AF2, r.BC2 = cpu.BC2, r.DE2 = cpu.DE2, r.HL2 = cpu.HL2;
    r.IFF = cpu.IFF, r.I = cpu.I;
    r.cycleBudget.reload();
}

// The trap hook works on the caller's record, which holds the registers as they stand for the
// call and whatever the hook changes afterwards.
CORE_INLINE void callTrapHook(auto& r) {
    storeRegisters(r);
    r.bus.trap(r.record);
    loadRegisters(r);
}
