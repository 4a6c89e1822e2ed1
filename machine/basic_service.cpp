#include "machine/basic_service.h"

#include <algorithm>

#include "basic/interpreter.h"
#include "core/cpu.h"
#include "format/vz_program_file.h"
#include "machine/address_space.h"
#include "machine/hardware.h"
#include "machine/keyboard.h"
#include "machine/latch_signals.h"
#include "machine/machine_clock.h"
#include "machine/vz_bus.h"
#include "machine/vz_machine.h"

namespace {

// The ROM's screen cells (rom/ram_map.asm) that the print routine keeps.
constexpr uint16_t ROM_CURSOR = 0x7816;        // 2 bytes: the cursor's screen address
constexpr uint16_t ROM_CURSOR_CODE = 0x7818;   // the code under the cursor while it is shown
constexpr uint16_t ROM_CURSOR_SHOWN = 0x7819;  // 1 while the cursor is drawn
constexpr uint16_t ROM_LAST_KEY = 0x781B;      // the key the last scan found, 0xFF for none
constexpr uint16_t ROM_LATCH_COPY = 0x783B;    // the last value written to the latch
constexpr uint16_t ROM_CURSOR_COLUMN = 0x78A6; // the cursor's column, 0-31
constexpr uint16_t SCREEN_START = VIDEO_RAM_START;
constexpr uint16_t SCREEN_END = VIDEO_RAM_START + 512;
constexpr uint8_t SPACE_CODE = 32;
constexpr uint8_t INVERSE = 0x40;
// The ROM's BASIC_LINE_MAX and lineBuffer.
constexpr uint16_t ROM_LINE_BUFFER = 0x79E8;
constexpr int ROM_LINE_MAX = 63;
constexpr uint8_t CASSETTE_OUT_BITS = 0x06;

// What the interpreter's callbacks reach: the machine, and where the slice began in the frame.
struct Glue {
    VzMachine& m;
    int32_t sliceBudget; // the processor's budget when the slice began
    bool toMonitor = false;
    bool callsUsr = false;    // the ROM calls the routine at USR's address, which it reads itself
    int64_t notesGiven = 0;   // T-states of the notes SOUND gave in this slice
    int32_t machineCode = -1; // CRUN of a machine-code record: where the processor goes on
};

Glue& glue(void* context) {
    return *static_cast<Glue*>(context);
}
uint8_t peek(VzMachine& m, uint16_t address) {
    return VzBus{m}.read(address);
}
void poke(VzMachine& m, uint16_t address, uint8_t value) {
    VzBus{m}.write(address, value);
}
uint16_t peekWord(VzMachine& m, uint16_t address) {
    return static_cast<uint16_t>(peek(m, address) | peek(m, static_cast<uint16_t>(address + 1)) << 8);
}
void pokeWord(VzMachine& m, uint16_t address, uint16_t value) {
    poke(m, address, static_cast<uint8_t>(value & 0xFF));
    poke(m, static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8));
}

// The ROM's own cursor comes off the screen before the BASIC prints (its hideCursor).
void hideCursor(VzMachine& m) {
    if (peek(m, ROM_CURSOR_SHOWN) == 0) return;
    poke(m, ROM_CURSOR_SHOWN, 0);
    const uint16_t at = peekWord(m, ROM_CURSOR);
    const uint8_t code = peek(m, ROM_CURSOR_CODE);
    if (peek(m, at) == (code ^ INVERSE)) poke(m, at, code);
}

void scrollUp(VzMachine& m) {
    for (uint16_t a = SCREEN_START; a < SCREEN_END - 32; ++a)
        poke(m, a, peek(m, static_cast<uint16_t>(a + 32)));
    for (uint16_t a = SCREEN_END - 32; a < SCREEN_END; ++a)
        poke(m, a, SPACE_CODE);
}

uint8_t videoCode(uint8_t c) {
    if (c < 0x40 || c >= 0x80) return c;
    if (c >= 0x60) c = static_cast<uint8_t>(c - 0x20);
    return static_cast<uint8_t>(c - 0x40);
}

void storeCursor(VzMachine& m, uint16_t at) {
    pokeWord(m, ROM_CURSOR, at);
    poke(m, ROM_CURSOR_COLUMN, static_cast<uint8_t>(at & 31));
}

// The ROM's print routine (rom/screen.asm) with its control codes, on the machine's screen.
void printCharacter(void* context, uint8_t c) {
    VzMachine& m = glue(context).m;
    hideCursor(m);
    uint16_t at = peekWord(m, ROM_CURSOR);
    if (at < SCREEN_START || at >= SCREEN_END) at = SCREEN_END - 32;
    const auto back = [&] { return at > SCREEN_START ? static_cast<uint16_t>(at - 1) : at; };
    uint32_t moved = at;
    switch (c) {
    case 0x7F: // rubout
        at = back();
        poke(m, at, SPACE_CODE);
        moved = at;
        break;
    case 0x08: moved = back(); break;
    case 0x09: moved = at + 1u; break;
    case 0x0A: moved = at + 32u; break;
    case 0x0D: moved = (at | 31u) + 1u; break;
    case 0x1B: moved = at >= SCREEN_START + 32 ? at - 32u : at; break;
    case 0x1C: moved = SCREEN_START; break;
    case 0x1F:
        for (uint16_t a = SCREEN_START; a < SCREEN_END; ++a)
            poke(m, a, SPACE_CODE);
        moved = SCREEN_START;
        break;
    case 0x15: { // insert: a blank at the cursor, the rest of the line one cell right
        const uint16_t last = at | 31u;
        for (uint16_t a = last; a > at; --a)
            poke(m, a, peek(m, static_cast<uint16_t>(a - 1)));
        poke(m, at, SPACE_CODE);
        break;
    }
    default:
        if (c < 0x20) break;
        poke(m, at, videoCode(c));
        moved = at + 1u;
        break;
    }
    if (moved >= SCREEN_END) {
        scrollUp(m);
        moved -= 32;
    }
    storeCursor(m, static_cast<uint16_t>(moved));
}

void moveCursor(void* context, uint16_t position) {
    VzMachine& m = glue(context).m;
    hideCursor(m);
    storeCursor(m, static_cast<uint16_t>(SCREEN_START + (position & 511)));
}

// The matrix position (row * 8 + bit) of the first key down, SHIFT and CTRL left out, or 0xFF.
uint8_t keyDown(const VzMachine& m) {
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 6; ++column) {
            const uint8_t key = VZ_KEY_MATRIX[row][column];
            if (key == 0 || key == DIK_LSHIFT || key == DIK_LCONTROL) continue;
            const int bit = 5 - column;
            if ((m.keyboardRows[row] & (1 << bit)) == 0) return static_cast<uint8_t>(row * 8 + bit);
        }
    return 0xFF;
}

bool held(const VzMachine& m, int row, int bit) {
    return (m.keyboardRows[row] & (1 << bit)) == 0;
}

// The character of a key newly down since the last call (INKEY$), with SHIFT as the VZ has it.
uint8_t takeKey(void* context) {
    VzMachine& m = glue(context).m;
    const uint8_t key = keyDown(m);
    const uint8_t last = peek(m, ROM_LAST_KEY);
    poke(m, ROM_LAST_KEY, key);
    if (key == 0xFF || key == last) return 0;
    const uint8_t dik = VZ_KEY_MATRIX[key / 8][5 - key % 8];
    const bool shift = held(m, 2, 2);
    if (dik == DIK_RETURN) return 13;
    if (dik == DIK_SPACE) return ' ';
    for (int i = 0; i < 26; ++i)
        if (DIK_LETTERS[i] == dik) return static_cast<uint8_t>('A' + i);
    struct Symbol {
        uint8_t dik;
        char plain, shifted;
    };
    static constexpr Symbol SYMBOLS[] = {
        {DIK_1, '1', '!'},      {DIK_2, '2', '"'},         {DIK_3, '3', '#'},          {DIK_4, '4', '$'},
        {DIK_5, '5', '%'},      {DIK_6, '6', '&'},         {DIK_7, '7', '\''},         {DIK_8, '8', '('},
        {DIK_9, '9', ')'},      {DIK_0, '0', '@'},         {DIK_MINUS, '-', '='},      {DIK_COMMA, ',', '<'},
        {DIK_PERIOD, '.', '>'}, {DIK_SEMICOLON, ';', '+'}, {DIK_APOSTROPHE, ':', '*'},
    };
    for (const Symbol& s : SYMBOLS)
        if (s.dik == dik) return static_cast<uint8_t>(shift ? s.shifted : s.plain);
    return 0;
}

uint8_t readMachine(void* context, uint16_t address) {
    return peek(glue(context).m, address);
}
void writeMachine(void* context, uint16_t address, uint8_t value) {
    poke(glue(context).m, address, value);
}
uint8_t readMachinePort(void* context, uint8_t port) {
    return readHardwarePort(glue(context).m, port);
}
void writeMachinePort(void* context, uint8_t port, uint8_t value) {
    writeHardwarePort(glue(context).m, port, value);
}
void toPrinter(void* context, uint8_t character) {
    sendToPrinter(glue(context).m, character);
}

// The processor's budget as it stands atCycle T-states into the slice, for what the machine
// times by it (the latch's log, the cassette input).
struct AtCycle {
    CpuState& cpu;
    int32_t saved;
    AtCycle(Glue& g, int32_t atCycle) : cpu(g.m.cpu), saved(g.m.cpu.cycleBudget) {
        cpu.cycleBudget = std::max(g.sliceBudget - atCycle, -cpu.cyclesPerFrame);
    }
    ~AtCycle() { cpu.cycleBudget = saved; }
    AtCycle(const AtCycle&) = delete;
    AtCycle& operator=(const AtCycle&) = delete;
};

void cassetteOut(void* context, bool high, int32_t atCycle) {
    Glue& g = glue(context);
    const AtCycle at(g, atCycle);
    const uint8_t latch =
        static_cast<uint8_t>((g.m.outputLatch & ~CASSETTE_OUT_BITS) | (high ? CASSETTE_OUT_BITS : 0));
    writeLatch(g.m, latch);
    poke(g.m, ROM_LATCH_COPY, latch); // the latch's copy, as the ROM keeps it
}

bool cassetteIn(void* context, int32_t atCycle) {
    Glue& g = glue(context);
    const AtCycle at(g, atCycle);
    return (readKeyboardWindow(g.m, KEYBOARD_WINDOW_START + 0xFF) & CASSETTE_IN_BIT) != 0;
}

// A note after those held, or silence in its time when they are as many as are held.
void playNote(void* context, int32_t centihertz, int32_t cycles) {
    Glue& g = glue(context);
    g.notesGiven += cycles;
    OpenBasicState& basic = g.m.basic;
    if (basic.noteCount < BASIC_NOTES_HELD) basic.notes[basic.noteCount++] = {centihertz, cycles};
}

// The speaker's two sides pushed the other way: a half cycle of a note.
void moveSpeaker(Glue& g, int32_t atCycle) {
    const AtCycle at(g, atCycle);
    const uint8_t latch = g.m.outputLatch;
    const bool sideA = (latch & LATCH_SPEAKER_A) == 0;
    const uint8_t moved = static_cast<uint8_t>((latch & ~(LATCH_SPEAKER_A | LATCH_SPEAKER_B)) |
                                               (sideA ? LATCH_SPEAKER_A : LATCH_SPEAKER_B));
    writeLatch(g.m, moved);
    poke(g.m, ROM_LATCH_COPY, moved);
}

// The notes sound for the T-states the BASIC waited for them, which end where the slice ended.
void soundNotes(Glue& g, int32_t waitedFrom, int32_t waitedTo) {
    OpenBasicState& basic = g.m.basic;
    int32_t at = waitedFrom;
    while (at < waitedTo && basic.noteCount > 0) {
        BasicNote& note = basic.notes[0];
        const int32_t played = std::min(note.cycles, waitedTo - at);
        if (note.centihertz <= 0) {
            basic.sinceToggle = 0;
        } else {
            const auto half =
                static_cast<int32_t>(T_STATES_PER_SECOND * 100 / (2 * int64_t{note.centihertz}));
            int32_t left = played;
            int32_t t = at;
            while (left > 0) {
                const int32_t step = std::min(std::max(half - basic.sinceToggle, 0), left);
                t += step;
                left -= step;
                basic.sinceToggle += step;
                if (basic.sinceToggle >= half) {
                    moveSpeaker(g, t);
                    basic.sinceToggle = 0;
                    if (step == 0 && left > 0) { // a half cycle of 0: at most one move per T-state
                        ++t;
                        --left;
                    }
                }
            }
        }
        at += played;
        note.cycles -= played;
        if (note.cycles == 0) {
            std::copy(basic.notes + 1, basic.notes + basic.noteCount, basic.notes);
            --basic.noteCount;
        }
    }
}

void callMachineCode(void* context, uint16_t) {
    glue(context).callsUsr = true;
}

void enterMonitor(void* context) {
    glue(context).toMonitor = true;
}

void startMachineCode(void* context, uint16_t address) {
    glue(context).machineCode = address;
}

BasicMachine machineFor(Glue& g) {
    BasicMachine b;
    b.context = &g;
    b.read = readMachine;
    b.write = writeMachine;
    b.print = printCharacter;
    b.moveCursor = moveCursor;
    b.takeKey = takeKey;
    b.readPort = readMachinePort;
    b.writePort = writeMachinePort;
    b.cassetteOut = cassetteOut;
    b.cassetteIn = cassetteIn;
    b.printerOut = toPrinter;
    b.enterMonitor = enterMonitor;
    b.callMachineCode = callMachineCode;
    b.playNote = playNote;
    b.startMachineCode = startMachineCode;
    return b;
}

BasicAnswer answerOf(const Glue& g, const BasicRecord& record) {
    if (g.toMonitor) return BasicAnswer::TO_MONITOR;
    if (g.callsUsr) return BasicAnswer::CALLS_USR;
    return record.phase == BasicPhase::RUNNING ? BasicAnswer::GOES_ON : BasicAnswer::READS_LINE;
}

} // namespace

bool loadsIntoOpenBasic(const VzMachine& m, const uint8_t* file, std::size_t size) {
    return m.romTrap.armed && size >= VZ_HEADER_SIZE && parseVzHeader(file).type == TYPE_BASIC;
}

void runLoadedBasicProgram(VzMachine& m) {
    // Before the ROM has reached its BASIC (a load in the first frame after power-on) there is no
    // BASIC to run it yet, and the ROM's start sets up memory afresh.
    if (!m.basic.entered) return;
    Glue g{m, m.cpu.cycleBudget};
    BasicMachine machine = machineFor(g);
    // Its output starts a line of its own, as after RUN typed at the prompt.
    if (peek(m, ROM_CURSOR_COLUMN) != 0) printCharacter(&g, '\r');
    runBasicProgram(machine, m.basic.record);
    m.cpu.PC = OPEN_ROM_BASIC_RESUME;
    m.cpu.IFF = static_cast<uint8_t>(m.cpu.IFF & ~IFF_HALT);
}

void serviceBasic(VzMachine& m, CpuState& cpu) {
    Glue g{m, cpu.cycleBudget};
    BasicMachine machine = machineFor(g);
    BasicRecord& record = m.basic.record;
    const auto service = static_cast<BasicService>(cpu.AF >> 8);
    if (service == BasicService::START || !m.basic.entered) {
        m.basic.entered = true;
        startBasic(machine, record);
    } else if (service == BasicService::LINE) {
        uint8_t typed[ROM_LINE_MAX];
        std::size_t length = 0;
        while (length < sizeof typed && peek(m, static_cast<uint16_t>(ROM_LINE_BUFFER + length)) != 0) {
            typed[length] = peek(m, static_cast<uint16_t>(ROM_LINE_BUFFER + length));
            ++length;
        }
        enterBasicLine(machine, record, {typed, length});
    } else if (service == BasicService::USR_RETURN) {
        returnFromMachineCode(machine, record);
    } else if (service == BasicService::BREAK) {
        breakBasic(machine, record);
    } else if (record.phase == BasicPhase::RUNNING && held(m, CTRL_ROW, CTRL_BIT) &&
               held(m, BASIC_BREAK_ROW, BASIC_BREAK_BIT)) {
        breakBasic(machine, record);
    }
    if (record.phase == BasicPhase::RUNNING && !g.toMonitor) {
        // The rest of the frame, or a little when it is nearly spent: the frame ends after the
        // trap once the budget is below 0, so the interrupt and the frame's signals go on.
        const int32_t budget = std::max<int32_t>(cpu.cycleBudget, 1);
        const int32_t waitBefore = record.waitCycles;
        const int32_t spent = runBasic(machine, record, budget);
        // What the BASIC waited in this slice is the notes' time, up to the slice's end.
        const auto waited = static_cast<int32_t>(
            std::clamp<int64_t>(waitBefore + g.notesGiven - record.waitCycles, 0, spent));
        soundNotes(g, spent - waited, std::min(spent, cpu.cycleBudget + cpu.cyclesPerFrame));
        cpu.cycleBudget = std::max(cpu.cycleBudget - spent, 1 - cpu.cyclesPerFrame);
    }
    // A BREAK or an end drops the notes still to come.
    if (record.waitCycles == 0) m.basic.noteCount = 0;
    cpu.AF = static_cast<uint16_t>((static_cast<uint16_t>(answerOf(g, record)) << 8) | (cpu.AF & 0xFF));
    // A program CRUN loaded runs in place of the trap's return, which stays on the stack: its own
    // RET comes back to the service loop, and the BASIC's prompt.
    if (g.machineCode >= 0) cpu.PC = static_cast<uint16_t>(g.machineCode);
}
