/*
 * Decodes one cassette record front to back: leader, sync bytes, type and name, addresses, data,
 * checksum, trailer. The stages share a Session and must run in tape order, because each one
 * starts at the period where the previous one stopped. Bytes come in through one cell reader,
 * which also copies them to the raw file, while the stages choose what goes to the VZ and program
 * files. A negative byte or a false result ends the run at once, and session.ending tells why
 * where a stage here detected the cause.
 */
#include "record.h"

#include <cstring>

#include "format/cassette_record.h"
#include "program_file.h"
#include "session.h"
#include "synchronise.h"

// Returns false in every case, so a caller can report and give up in one expression. The open line
// is ended first because tape content may be on display when a write fails.
bool failOutput(Session& session, const OutputFile& file, const char* action) {
    endLineIfNeeded(*session.console);
    // The program file is named from the tape, so its name goes out like the other tape text.
    print(*session.console, std::string("Can't ") + action + " \"");
    printTapeText(*session.console, file.name);
    printLine(*session.console, std::string("\": ") + std::strerror(file.error) + ".");
    session.ending = Ending::OutputFailed;
    return false;
}

namespace {

// The message is printed only when the append fails. Appending to a file that was not created
// counts as success, so a run that writes no files takes the same path.
bool appendToFile(Session& session, OutputFile& file, uint8_t byte) {
    return appendByte(file, byte) || failOutput(session, file, "write");
}

} // namespace

namespace {

// A start period this many times the bit threshold holds the pause after the name: the longest
// period of a bit, a long one, is less than one and a half times it, the pause and a short period
// more than four times.
constexpr int32_t PAUSE_THRESHOLDS = 3;

// Returns the next byte, 0 to 255, or -1 when the run must stop. A byte that readByteWithinChunk
// delivers whole is used as it is; otherwise eight cells are measured, highest bit first. A cell
// is a short start period followed by one long period for a 0 or two short ones for a 1.
int readCells(Session& session, bool afterPause) {
    SampleSource& source = session.source;
    int value = readByteWithinChunk(source);
    if (value >= 0) return appendToFile(session, session.rawFile, static_cast<uint8_t>(value)) ? value : -1;
    value = 0;
    for (int cell = 0; cell < 8; ++cell) {
        int bit = 0;
        if (afterPause && cell == 0) {
            const int32_t length = measurePeriod(source);
            if (length < 0) return -1;
            // The pause counts as a valid start. With trigbit at 20, a length of 18 passes as
            // short and 61 as the pause, while 30 gives 0 and goes through the resync below.
            bit = length <= source.trigbit || length > PAUSE_THRESHOLDS * source.trigbit ? 1 : 0;
        } else {
            bit = readPeriodBit(source);
        }
        if (bit < 0) return -1;
        if (bit == 0) {
            endLineIfNeeded(*session.console);
            printLine(*session.console, "Error in sync bit before" + inlineNumber(samplePosition(source)) +
                                            ". Trying to resync.");
            // Resyncing skips a single period: if the next one is short it becomes this cell's
            // start, and the bits already collected in value are kept.
            bit = readPeriodBit(source);
            if (bit < 0) return -1;
            if (bit == 0) {
                printLine(*session.console, "Can't resync");
                session.ending = Ending::CantResync;
                return -1;
            }
        }
        value <<= 1;
        bit = readPeriodBit(source);
        if (bit < 0) return -1;
        if (bit == 1) {
            value |= 1;
            // A 1 has a second short period, which must be consumed here or it would be taken for
            // the start of the next cell. Its length is not checked.
            if (measurePeriod(source) < 0) return -1;
        }
    }
    if (!appendToFile(session, session.rawFile, static_cast<uint8_t>(value))) return -1;
    return value;
}

} // namespace

int readTapeByte(Session& session) {
    return readCells(session, false);
}

int readTapeByteAfterPause(Session& session) {
    return readCells(session, true);
}

// The VZ file is created only after the leader's end is found, so a recording without one does not
// replace an existing file. The header must be read before startProgramFiles, which needs the type
// and the name.
bool decodeRecording(Session& session, int inputFd, const std::string& vzName) {
    if (!synchronise(session) || !findLeaderEnd(session)) return false;
    session.leaderEndFound = true;
    if (session.writesFiles && !createOutput(session.vzFile, vzName))
        return failOutput(session, session.vzFile, "create");
    printLine(*session.console, "");
    return readHeader(session) && startProgramFiles(session, inputFd) && readAddressFields(session) &&
           readData(session) && checkChecksum(session) && readTrailer(session);
}

// Leaves the source at the file type byte. The byte that ends the leader loop is itself the first
// sync byte, so the second loop starts counting at 1.
bool findLeaderEnd(Session& session) {
    Console& console = *session.console;
    printLine(console, "Skipping rest of sync signal...");
    int byte;
    do {
        byte = readTapeByte(session);
        if (byte < 0) return false;
    } while (byte == LEADER_BYTE);
    if (byte != SYNC_BYTE) {
        printLine(console, "Read error $" + hexNumber(static_cast<uint32_t>(byte)) + " before" +
                               printedNumber(samplePosition(session.source)));
        session.ending = Ending::ReadError;
        return false;
    }
    for (int i = 1; i < SYNC_COUNT; ++i) {
        // Taken before the read, so that the message points to where the bad byte begins.
        int64_t position = samplePosition(session.source);
        byte = readTapeByte(session);
        if (byte < 0) return false;
        if (byte != SYNC_BYTE) {
            printLine(console, "Read error $" + hexNumber(static_cast<uint32_t>(byte)) + " at" +
                                   printedNumber(position));
            session.ending = Ending::ReadError;
            return false;
        }
    }
    printLine(console,
              "Ready to read data starting at position" + inlineNumber(samplePosition(session.source)) + ".");
    return true;
}

// The type and name bytes are not part of the checksum, which starts with the address fields.
bool readHeader(Session& session) {
    Console& console = *session.console;
    TapeRecord& record = session.record;
    print(console, "Filetyp: ");
    int type = readTapeByte(session);
    if (type < 0) return false;
    record.fileType = static_cast<uint8_t>(type);
    if (record.fileType == TYPE_BASIC) {
        printLine(console, "BAS");
        record.outputExtension = "BAS";
    } else if (record.fileType == TYPE_MACHINE_CODE) {
        printLine(console, "MC");
        record.outputExtension = "BIN";
    } else {
        printLine(console, "Unknown file type $" + hexNumber(record.fileType));
        record.outputExtension = "DAT";
    }
    for (;;) {
        int byte = readTapeByte(session);
        if (byte < 0) return false;
        if (byte == 0) break;
        // Bytes beyond the kept length are still read and dropped, since the fields that follow
        // are found only after the terminating 0.
        if (record.tapeName.size() < TAPE_NAME_KEPT) record.tapeName += static_cast<char>(byte);
    }
    print(console, "Filename: \"");
    printTapeText(console, record.tapeName);
    printLine(console, "\"");
    return true;
}

// Sets the data length and starts the checksum. With readnum set, no addresses are parsed:
// whatever follows the name counts as data.
bool readAddressFields(Session& session) {
    Console& console = *session.console;
    TapeRecord& record = session.record;
    if (session.settings.readnum != 0) {
        record.dataLength = session.settings.readnum;
        record.tapeChecksum = 0;
    } else {
        int lo = readTapeByteAfterPause(session);
        if (lo < 0) return false;
        int hi = readTapeByte(session);
        if (hi < 0) return false;
        // Low byte first: $E9 then $7A gives $7AE9, and the checksum starts at $E9 + $7A = $163.
        record.startAddress = static_cast<uint16_t>(256 * hi + lo);
        record.tapeChecksum = static_cast<uint32_t>(lo + hi);
        printLine(console, "Startaddress: $" + hexNumber(record.startAddress));
        if (!appendToFile(session, session.programFile, static_cast<uint8_t>(lo)) ||
            !appendToFile(session, session.programFile, static_cast<uint8_t>(hi)) ||
            !appendToFile(session, session.vzFile, static_cast<uint8_t>(lo)) ||
            !appendToFile(session, session.vzFile, static_cast<uint8_t>(hi))) {
            return false;
        }
        lo = readTapeByte(session);
        if (lo < 0) return false;
        hi = readTapeByte(session);
        if (hi < 0) return false;
        record.endAddress = static_cast<uint16_t>(256 * hi + lo);
        // The end address is exclusive, so equal addresses mean no data. The difference wraps at
        // 16 bits: start $FFF0 and end $0010 give 32 bytes.
        record.dataLength = static_cast<uint16_t>(record.endAddress - record.startAddress);
        record.tapeChecksum += static_cast<uint32_t>(lo + hi);
        printLine(console, "Endaddress: $" + hexNumber(record.endAddress));
        // Only the program file receives the end address; in the VZ file the data follows the
        // start address directly.
        if (!appendToFile(session, session.programFile, static_cast<uint8_t>(lo)) ||
            !appendToFile(session, session.programFile, static_cast<uint8_t>(hi))) {
            return false;
        }
    }
    printLine(console, "Length:" + printedNumber(record.dataLength));
    printLine(console, "");
    return true;
}

// Counts record.dataLength down to 0, so after an early stop it holds the number of bytes still
// missing.
bool readData(Session& session) {
    Console& console = *session.console;
    TapeRecord& record = session.record;
    cursorOn(console);
    while (record.dataLength > 0) {
        int byte = readTapeByte(session);
        if (byte < 0) return false;
        record.tapeChecksum += static_cast<uint32_t>(byte);
        if (!appendToFile(session, session.programFile, static_cast<uint8_t>(byte)) ||
            !appendToFile(session, session.vzFile, static_cast<uint8_t>(byte))) {
            return false;
        }
        if (session.settings.content) {
            char shown = byte < 32 ? '.' : static_cast<char>(byte);
            printTapeText(console, std::string_view(&shown, 1));
        }
        --record.dataLength;
        // Polled after the byte is stored, so a break keeps everything read so far. 27 is Esc;
        // without a pollKey the run can't be interrupted this way.
        if (session.pollKey && session.pollKey() == 27) {
            printLine(console, "**BREAK**");
            session.ending = Ending::Break;
            return false;
        }
    }
    if (session.settings.content) {
        printLine(console, "");
        printLine(console, "");
    }
    cursorOff(console);
    return true;
}

bool checkChecksum(Session& session) {
    Console& console = *session.console;
    // The sum is kept in 32 bits and cut only here: a total of $1A2B3 expects $B3 and then $A2 on
    // the tape.
    uint32_t expected = session.record.tapeChecksum & 0xFFFF;
    int lo = readTapeByte(session);
    if (lo < 0) return false;
    int hi = readTapeByte(session);
    if (hi < 0) return false;
    if (static_cast<uint32_t>(lo) != (expected & 0xFF) || static_cast<uint32_t>(hi) != expected >> 8) {
        print(console, "Checksum error: $" + hexNumber(static_cast<uint32_t>(256 * hi + lo)) + " read, $");
        printLine(console, hexNumber(expected) + " calculated");
        session.ending = Ending::ChecksumError;
        return false;
    }
    printLine(console, "Checksum is ok!");
    return true;
}

// Non-zero bytes only cause a warning, but a recording that breaks off within these 16 bytes still
// returns false, even though its checksum was good.
bool readTrailer(Session& session) {
    for (int i = 0; i < 16; ++i) {
        int byte = readTapeByte(session);
        if (byte < 0) return false;
        if (byte != 0)
            printLine(*session.console,
                      "Warning: $" + hexNumber(static_cast<uint32_t>(byte)) + " after checksum");
    }
    return true;
}
