// What the BASIC needs of the machine it runs on, and the little of its state that does not live
// in the machine's RAM.
//
// The interpreter reads and writes the machine's memory through its address map (the ROM stays
// unwritten, the video memory is the screen), and prints through the machine's own print routine,
// which keeps the cursor's column at CURSOR_COLUMN. Everything else it keeps in RAM where the real
// BASIC does (basic_ram.h), except the few values of BasicRecord, which the machine's state keeps.
#pragma once

#include <cstdint>

#include "basic/tape_reading.h"
#include "basic/tape_signal.h"

struct BasicMachine {
    void* context = nullptr; // handed to every callback
    uint8_t (*read)(void* context, uint16_t address) = nullptr;
    void (*write)(void* context, uint16_t address, uint8_t value) = nullptr;
    // A character to the screen at the cursor, with the print routine's control codes (13 a new
    // line, 31 clear the screen ...).
    void (*print)(void* context, uint8_t character) = nullptr;
    // The cursor to a place of the text screen, 0 to 511 (PRINT@).
    void (*moveCursor)(void* context, uint16_t position) = nullptr;
    // The character of a key pressed since the last call, or 0 (INKEY$).
    uint8_t (*takeKey)(void* context) = nullptr;
    // The I/O ports (INP, OUT); without them every port reads 255, as on the plain machine.
    uint8_t (*readPort)(void* context, uint8_t port) = nullptr;
    void (*writePort)(void* context, uint8_t port, uint8_t value) = nullptr;
    // The cassette output to its high or low level (CSAVE), atCycle T-states after the start of
    // the slice runBasic is working on; without it the record goes nowhere, in its own time.
    void (*cassetteOut)(void* context, bool high, int32_t atCycle) = nullptr;
    // The cassette input's level (CLOAD, CRUN, VERIFY) atCycle T-states after the start of the
    // slice; without it no tape plays.
    bool (*cassetteIn)(void* context, int32_t atCycle) = nullptr;
    // CRUN of a machine-code record: the processor goes on at its start address once the BASIC's
    // slice ends, the BASIC at its prompt; without it the record is only loaded.
    void (*startMachineCode)(void* context, uint16_t address) = nullptr;
    // USR: the machine code at address runs once the BASIC's slice ends, called from the ROM's
    // service loop, which hands back to the BASIC when it returns; without it USR is ?FC.
    void (*callMachineCode)(void* context, uint16_t address) = nullptr;
    // A character to the printer (LPRINT, LLIST); without a printer it is dropped.
    void (*printerOut)(void* context, uint8_t character) = nullptr;
    // A note of SOUND for the speaker, after those given before: centihertz (0 a rest) for cycles
    // T-states. The BASIC waits that long, across as many slices as it takes, before going on.
    void (*playNote)(void* context, int32_t centihertz, int32_t cycles) = nullptr;
    // SYSTEM: the machine's monitor takes over once the slice ends; without it SYSTEM is ?SN.
    void (*enterMonitor)(void* context) = nullptr;
};

// USR calls that one statement may make.
constexpr int BASIC_USR_HELD = 4;

enum class BasicPhase : uint8_t {
    WAITING_FOR_LINE,  // the prompt is shown; the next line typed is taken
    RUNNING,           // statements run from textPointer
    WAITING_FOR_INPUT, // INPUT asked with "? "; the next line typed answers it
    IN_MACHINE_CODE,   // a USR routine runs; its return runs its statement again from the start
};

// The BASIC's state outside RAM: plain values, saved with the machine.
struct BasicRecord {
    BasicPhase phase = BasicPhase::WAITING_FOR_LINE;
    uint16_t textPointer = 0;  // the next byte of the statement to run
    uint16_t stackPointer = 0; // the lowest byte of the FOR and GOSUB stack
    uint16_t stringTop = 0;    // the highest byte of the string space not yet used: strings grow down
    uint16_t collectedTop = 0; // stringTop after the last collection of the string space's garbage
    uint16_t dataPointer =
        0; // where READ goes on: in a DATA's items, or where it looks for the next (0: the start)
    uint32_t randomSeed = 0;
    uint16_t inputPointer = 0;   // the INPUT's variables still to be given
    uint16_t inputStatement = 0; // the INPUT itself, for CONT after a BREAK while it waits
    uint8_t colour = 1;          // COLOR's foreground, 1 to 8, for SET
    uint16_t contPointer = 0;    // where CONT goes on after STOP (0: it cannot)
    uint16_t contLine = 0;
    uint8_t printerColumn = 0; // where the printer's head stands, for LPRINT's TAB and commas
    int32_t waitCycles = 0;    // T-states the BASIC still waits before its next statement (SOUND)
    // A record being written to the cassette (CSAVE): where the writing stands, the record, and
    // where the statement's text ends.
    bool tapeBusy = false;
    uint16_t tapeStatementAt = 0; // its token: a statement stopped otherwise is not gone on with
    TapeWriting tapeWriting;
    TapeHead tapeHead;
    uint16_t tapeStatementEnd = 0;
    // A record being read from the cassette (CLOAD, CRUN, VERIFY; the name wanted in tapeHead,
    // none for any): the statement, where the reading stands, and whether this record is passed
    // by (another name or type) or differs from memory (VERIFY).
    uint8_t tapeStatement = 0;
    TapeReading tapeReading;
    bool tapeSkipping = false;
    bool tapeDiffers = false;
    // USR's routines called by the statement at usrStatement and what they gave back, in the
    // order called: the statement runs again from its start after each returns, taking these in
    // place of calling again and printing nothing until it gets past them.
    uint16_t usrStatement = 0;
    uint8_t usrTaken = 0;
    int16_t usrResults[BASIC_USR_HELD] = {};
};
