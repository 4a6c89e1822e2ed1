/*
 * Turns a machine into a MachineState record and back, and that record into checked bytes and
 * back. Saving runs saveMachineState, then writeStateBytes through a Writer; loading runs
 * readStateBytes through a Reader, then restoreMachineState. The two byte functions must name the
 * same fields in the same order and widths, because a section carries no field names. Reading
 * fills a private record and hands it over after the last check, so restoring has nothing left to
 * refuse. The checks on unfitted memory, the video window and the tape's start compare sections
 * with one another, so they run only after the sections they use.
 */
#include "machine/machine_state.h"

#include "machine/memory_size.h"
#include "machine/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

// Adding a field to VzMachine changes its size and stops the build here. Decide where the new
// field belongs: saved (MachineState, its section in the file and the round-trip test in
// tests/machine/machine_state_test.cpp), or derived, scratch or the host's (the list at the top
// of machine_state.h); then set the size below to the new one. 64-bit builds only: a 32-bit one
// (the web page) lays the record out otherwise.
static_assert(sizeof(void*) != 8 || sizeof(VzMachine) == 2334232,
              "VzMachine changed: save the new field in MachineState (machine/machine_state.h) or "
              "say there why it needs no saving, then update this size");

namespace {

constexpr char MAGIC[8] = {'P', 'E', 'L', 'M', 'O', 'V', 'Z', 'S'};
constexpr std::size_t CPU_SIZE = 34;
constexpr std::size_t OPTS_SIZE = 4;
// The terms stand in the order the fields are written: latch, keyboard rows, key state, cassette
// flag, trap flag, trap address, joysticks, graphics port flag; 272 bytes in all.
constexpr std::size_t PORT_SIZE = 1 + 8 + 256 + 1 + 1 + 2 + 2 + 1;
constexpr std::size_t XVID_SIZE = 1 + EXTENDED_VIDEO_SIZE;
// Counts on Full having the highest value of MemorySize; a size numbered above it would be refused
// on reading as unknown.
constexpr uint8_t MEMORY_SIZE_COUNT = static_cast<uint8_t>(MemorySize::Full) + 1;
// A saved IFF with a bit outside this mask is refused, so a new interrupt flag has to be added
// here before states that carry it can be read.
constexpr uint8_t IFF_KNOWN_BITS = IFF_1 | IFF_IM1 | IFF_IM2 | 0x20 | IFF_2 | IFF_HALT;

// Collects the file in memory. Only one section can be open at a time, since lengthAt_ remembers a
// single place; begin and end must come in pairs and not nest.
class Writer {
  public:
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        out_.insert(out_.end(), p, p + size);
    }
    // Lowest byte first, whatever the host's own byte order: 0x1234 with size 2 gives 34 12. Bytes
    // of the value above size are dropped.
    void number(uint64_t value, int size) {
        for (int i = 0; i < size; ++i)
            out_.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    // The length field takes only what fits in lengthSize bytes: up to 255 for one byte, 65535 for
    // two. Reader::text stops sooner, at STATE_NAME_LIMIT.
    void text(const std::string& s, int lengthSize) {
        number(s.size(), lengthSize);
        bytes(s.data(), s.size());
    }
    // A section's tag and a length to fill in when it ends.
    void begin(const char* tag) {
        // Four bytes are copied without looking for the string's end, so shorter tags are padded
        // with a space, as in "CPU " and "END ".
        bytes(tag, 4);
        lengthAt_ = out_.size();
        number(0, 4);
    }
    void end() {
        // The length leaves out its own 4 bytes. With lengthAt_ at 104 and the buffer grown to
        // 112, it is 112 - 104 - 4 = 4.
        const uint64_t length = out_.size() - lengthAt_ - 4;
        for (int i = 0; i < 4; ++i)
            out_[lengthAt_ + i] = static_cast<uint8_t>(length >> (8 * i));
    }
    // Open to changes so that a section's body can be appended by other code between begin and
    // end, and so that the finished buffer can be moved out.
    std::vector<uint8_t>& out() { return out_; }

  private:
    std::vector<uint8_t> out_;
    std::size_t lengthAt_ = 0;
};

// Reads with every length checked; the first failure sticks and names what was being read.
class Reader {
  public:
    explicit Reader(std::span<const uint8_t> in) : in_(in) {}
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    std::size_t at() const { return at_; }
    // Later failures are dropped, because after the first one the values read are zeros and
    // complaints about them would hide the real cause.
    void fail(const std::string& why) {
        if (error_.empty()) error_ = why;
    }
    // On failure neither data nor the position changes, so the target keeps what it held before
    // the call.
    bool take(void* data, std::size_t size, const char* what) {
        if (failed()) return false;
        // at_ never passes the end of the input, so this difference cannot wrap; comparing at_ +
        // size instead could, for a huge size.
        if (in_.size() - at_ < size) {
            fail(std::string("cut short in ") + what);
            return false;
        }
        std::memcpy(data, in_.data() + at_, size);
        at_ += size;
        return true;
    }
    // Size may be 8 at most, the room in raw. A failed read gives 0, which looks like a real
    // value, so callers ask failed() before judging the result.
    uint64_t number(int size, const char* what) {
        uint8_t raw[8] = {};
        if (!take(raw, static_cast<std::size_t>(size), what)) return 0;
        uint64_t value = 0;
        for (int i = 0; i < size; ++i)
            value |= uint64_t{raw[i]} << (8 * i);
        return value;
    }
    bool flag(const char* what) {
        const uint64_t value = number(1, what);
        // Refusing 2 to 255 keeps the round trip exact: such a byte would become true and be
        // written back as 1.
        if (value > 1) fail(std::string(what) + " is " + std::to_string(value) + ", not 0 or 1");
        return value == 1;
    }
    std::string text(int lengthSize, const char* what) {
        const uint64_t length = number(lengthSize, what);
        // Tested before the string is allocated, so a damaged length cannot ask for more than the
        // limit.
        if (length > STATE_NAME_LIMIT) {
            fail(std::string(what) + " is " + std::to_string(length) + " bytes long, more than " +
                 std::to_string(STATE_NAME_LIMIT));
            return {};
        }
        std::string s(length, '\0');
        take(s.data(), length, what);
        // If take failed, the string is still all zeros and this test hits too, but the earlier
        // failure is the one that stays.
        if (s.find('\0') != std::string::npos) fail(std::string(what) + " holds a zero byte");
        return s;
    }
    // A section's header: the tag must be the expected one, the length as given or (for a
    // section with names in it) any that fits; returns where the section ends.
    std::size_t section(const char* tag, std::size_t exactLength) {
        char found[4] = {};
        if (!take(found, 4, (std::string("the section tag before ") + tag).c_str())) return 0;
        if (std::memcmp(found, tag, 4) != 0) {
            fail(std::string("the section '") + tag + "' is missing where '" + printable(found) + "' is");
            return 0;
        }
        const uint64_t length = number(4, tag);
        if (exactLength != 0 && length != exactLength) {
            fail(std::string("the section '") + tag + "' has " + std::to_string(length) + " bytes, not " +
                 std::to_string(exactLength));
            return 0;
        }
        // Keeps the returned end inside the input, so a length taken from it later cannot exceed
        // the bytes that are there.
        if (length > in_.size() - at_) {
            fail(std::string("the section '") + tag + "' is cut short");
            return 0;
        }
        return at_ + length;
    }
    // Whether an optional section comes next; reads nothing.
    bool nextTagIs(const char* tag) const {
        return !failed() && in_.size() - at_ >= 4 && std::memcmp(in_.data() + at_, tag, 4) == 0;
    }
    // Fields are read without regard to the section's length, so this is where a free-length
    // section is held to the one it declared. After a failure end may be 0, hence the test of
    // failed() first.
    void endSection(std::size_t end, const char* tag) {
        if (!failed() && at_ != end)
            fail(std::string("the section '") + tag + "' has " + std::to_string(end - at_) +
                 " bytes too many");
    }

  private:
    // Makes a damaged tag fit for a message: the bytes 41 42 01 43 come out as AB\x01C.
    static std::string printable(const char* tag) {
        std::string s;
        for (int i = 0; i < 4; ++i) {
            const auto c = static_cast<unsigned char>(tag[i]);
            if (c >= 0x20 && c < 0x7F) {
                s += static_cast<char>(c);
            } else {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                s += hex;
            }
        }
        return s;
    }

    std::span<const uint8_t> in_;
    std::size_t at_ = 0;
    std::string error_;
};

void writeCpu(Writer& w, const CpuState& c) {
    // The order is part of the file format and has to stay the same as in readCpu.
    for (uint16_t pair : {c.AF, c.BC, c.DE, c.HL, c.IX, c.IY, c.PC, c.SP, c.AF2, c.BC2, c.DE2, c.HL2})
        w.number(pair, 2);
    w.number(c.IFF, 1);
    w.number(c.I, 1);
    w.number(static_cast<uint32_t>(c.cyclesPerFrame), 4);
    // The budget can be negative: -5 goes out as FB FF FF FF, and readCpu gets -5 back by casting
    // through uint32_t to int32_t.
    w.number(static_cast<uint32_t>(c.cycleBudget), 4);
}

void readCpu(Reader& r, CpuState& c) {
    for (uint16_t* pair :
         {&c.AF, &c.BC, &c.DE, &c.HL, &c.IX, &c.IY, &c.PC, &c.SP, &c.AF2, &c.BC2, &c.DE2, &c.HL2})
        *pair = static_cast<uint16_t>(r.number(2, "the registers"));
    c.IFF = static_cast<uint8_t>(r.number(1, "the interrupt state"));
    c.I = static_cast<uint8_t>(r.number(1, "the register I"));
    c.cyclesPerFrame = static_cast<int32_t>(static_cast<uint32_t>(r.number(4, "the frame length")));
    c.cycleBudget = static_cast<int32_t>(static_cast<uint32_t>(r.number(4, "the cycle budget")));
    if (r.failed()) return;
    if ((c.IFF & ~IFF_KNOWN_BITS) != 0) r.fail("the interrupt state has unknown bits set");
    // Times are rebuilt as frame number times T_STATES_PER_FRAME, so a state with another frame
    // length would not fit the clock.
    if (c.cyclesPerFrame != T_STATES_PER_FRAME)
        r.fail("the frame length is " + std::to_string(c.cyclesPerFrame) + " T-states, not " +
               std::to_string(T_STATES_PER_FRAME));
    // The bound also keeps the time passed within the frame, as checkTapeStart works it out,
    // between 0 and two frame lengths.
    if (c.cycleBudget > c.cyclesPerFrame || c.cycleBudget < -c.cyclesPerFrame)
        r.fail("the cycle budget " + std::to_string(c.cycleBudget) + " is out of range");
}

// A state is read only as a machine can hold it, so that it restores and saves back to itself.

// Where the memory size fits no RAM, the machine has only ever held 255.
void checkUnfittedMemory(Reader& r, const MachineState& s) {
    if (r.failed()) return;
    const uint32_t ramEnd = memorySizeInfo(s.registers.hardware.memory).ramEnd;
    // For vz200 the RAM ends at 0x9000, which is 0x5000 into the saved memory, so the first 20480
    // bytes may hold anything and the other 28672 must be 255. For the full machine this is the
    // end of the array and nothing is searched.
    const auto first = s.memory.begin() + (ramEnd - STATE_MEMORY_START);
    const auto wrong = std::find_if(first, s.memory.end(), [](uint8_t b) { return b != 0xFF; });
    if (wrong != s.memory.end()) {
        char at[8];
        std::snprintf(at, sizeof at, "0x%04X",
                      static_cast<unsigned>(STATE_MEMORY_START + (wrong - s.memory.begin())));
        r.fail(std::string("the memory holds a byte at ") + at + ", where --memory " +
               memorySizeInfo(s.registers.hardware.memory).name + " fits no RAM");
    }
}

// With extended graphics the window at 0x7000 is the selected bank, as a frame leaves them.
void checkVideoWindow(Reader& r, const MachineState& s) {
    if (r.failed() || !s.registers.hardware.extendedGraphics) return;
    // The control register chooses the bank, and the banks lie one after another, so bank 2 starts
    // two bank sizes in.
    const uint8_t* bank = s.extendedVideo.banks + VIDEO_BANK_SIZE * videoBankOf(s.extendedVideo.control);
    if (std::memcmp(bank, s.memory.data() + (VIDEO_RAM_START - STATE_MEMORY_START), VIDEO_BANK_SIZE) != 0)
        r.fail("the video memory at 0x7000 differs from its bank " +
               std::to_string(videoBankOf(s.extendedVideo.control)) + " of the extended graphics");
}

// A tape starts at the machine's time of the moment, so never before power-on nor after the state.
void checkTapeStart(Reader& r, const MachineState& s) {
    if (r.failed()) return;
    const CpuState& c = s.registers.cpu;
    // Whole frames since power-on plus the part of the current one already used. With frame number
    // 10 and a budget of 100, the time is 11 frames less 100 T-states; a negative budget puts it
    // past the frame's end.
    const int64_t now = s.registers.frameNumber * T_STATES_PER_FRAME + (c.cyclesPerFrame - c.cycleBudget);
    if (s.tape.startTime < 0 || s.tape.startTime > now)
        r.fail("the tape's start " + std::to_string(s.tape.startTime) +
               " lies outside the run, from power-on to the state's time " + std::to_string(now));
}

std::string describeImage(const std::string& name, const Sha256& sha) {
    return name + " (SHA-256 " + shaText(sha) + ")";
}

// A view of the start of the memory image, not a copy. Saving and the warnings both hash through
// it, so their sums cover the same bytes.
std::span<const uint8_t> romOf(const VzMachine& m) {
    return {m.memoryImage, static_cast<std::size_t>(ROM_SIZE)};
}

} // namespace

std::string shaText(const Sha256& sha) {
    std::string s;
    // Two digits and the closing zero. The width of 2 keeps leading zeros, so 0x0A gives "0a" and
    // the text is always two characters a byte.
    char hex[3];
    for (uint8_t byte : sha) {
        std::snprintf(hex, sizeof hex, "%02x", byte);
        s += hex;
    }
    return s;
}

void captureRegisters(const VzMachine& m, MachineRegisters& r) {
    // The division drops any part of a frame, so only a start time that is a multiple of the frame
    // length comes back unchanged from restoreRegisters.
    r.frameNumber = m.frameStartTime / T_STATES_PER_FRAME;
    r.cpu = m.cpu;
    r.outputLatch = m.outputLatch;
    std::copy_n(m.keyboardRows, 8, r.keyboardRows);
    std::copy_n(m.keyState, 256, r.keyState);
    r.cassetteOutOn = m.cassetteOutOn;
    r.romTrapRaised = m.romTrap.raised;
    r.romTrapAddress = m.romTrap.raisedAddress;
    r.hardware = m.hardware;
    std::copy_n(m.joysticksHeld, 2, r.joysticksHeld);
    r.graphicsPortWritten = m.graphicsPortWritten;
    r.basic = m.basic;
}

void restoreRegisters(VzMachine& m, const MachineRegisters& r) {
    m.frameStartTime = r.frameNumber * T_STATES_PER_FRAME;
    m.cpu = r.cpu;
    m.outputLatch = r.outputLatch;
    std::copy_n(r.keyboardRows, 8, m.keyboardRows);
    std::copy_n(r.keyState, 256, m.keyState);
    m.cassetteOutOn = r.cassetteOutOn;
    m.romTrap.raised = r.romTrapRaised;
    m.romTrap.raisedAddress = r.romTrapAddress;
    m.romTrap.bandEntered = false; // a jump into the code band on its way to the trap is not kept
    m.hardware = r.hardware;
    // The fitted length is not in the record and must follow the restored memory size: for vz200,
    // 0x9000 - 0x7000 = 8192 bytes.
    m.ramLength = memorySizeInfo(r.hardware.memory).ramEnd - RAM_START;
    std::copy_n(r.joysticksHeld, 2, m.joysticksHeld);
    m.graphicsPortWritten = r.graphicsPortWritten;
    m.basic = r.basic;
    // The log's entries belong to the frame that ran before the restore and would otherwise be
    // taken for the restored one's.
    m.latchLog.count = 0;
}

MachineState saveMachineState(const VzMachine& m, const std::string& romName, const std::string& fontName,
                              const CassettePosition& tape) {
    MachineState s;
    s.romSha = sha256Of(romOf(m));
    s.romName = romName;
    s.fontSha = sha256Of(m.fontData);
    s.fontName = fontName;
    captureRegisters(m, s.registers);
    std::copy_n(m.memoryImage + STATE_MEMORY_START, STATE_MEMORY_SIZE, s.memory.begin());
    // Where no RAM is fitted the machine has 255, whatever a debugger's edit put into the image.
    std::fill(s.memory.begin() + (memorySizeInfo(m.hardware.memory).ramEnd - STATE_MEMORY_START),
              s.memory.end(), 0xFF);
    s.extendedVideo = m.extendedVideo;
    // The window's bytes go into their bank whatever has written them since the last frame.
    if (m.hardware.extendedGraphics) syncVideoBanks(s.extendedVideo, m.memoryImage + VIDEO_RAM_START);
    s.tape = tape;
    return s;
}

void restoreMachineState(VzMachine& m, const MachineState& s) {
    restoreRegisters(m, s.registers);
    // Starts above the ROM, so the ROM in force stays in place.
    std::copy(s.memory.begin(), s.memory.end(), m.memoryImage + STATE_MEMORY_START);
    m.extendedVideo = s.extendedVideo;
    // Comes last because the picture is to show the restored registers, memory and video banks,
    // not the ones before them.
    composeFrame(m);
}

// A field added, moved or resized here needs the same change in readStateBytes and, in a
// fixed-length section, in that section's size constant.
std::vector<uint8_t> writeStateBytes(const MachineState& s) {
    Writer w;
    w.bytes(MAGIC, sizeof MAGIC);
    w.number(STATE_FORMAT_VERSION, 4);
    w.begin("HEAD");
    w.text(STATE_MACHINE_NAME, 1);
    w.number(static_cast<uint64_t>(s.registers.frameNumber), 8);
    w.bytes(s.romSha.data(), s.romSha.size());
    w.text(s.romName, 2);
    w.bytes(s.fontSha.data(), s.fontSha.size());
    w.text(s.fontName, 2);
    w.end();
    w.begin("OPTS");
    const HardwareOptions& h = s.registers.hardware;
    w.number(h.extendedGraphics ? 1 : 0, 1);
    w.number(h.fieldSync ? 1 : 0, 1);
    w.number(static_cast<uint8_t>(h.memory), 1);
    w.number(static_cast<uint8_t>(h.speakerRule), 1);
    w.end();
    w.begin("CPU ");
    writeCpu(w, s.registers.cpu);
    w.end();
    w.begin("MEM ");
    w.bytes(s.memory.data(), s.memory.size());
    w.end();
    w.begin("PORT");
    w.number(s.registers.outputLatch, 1);
    w.bytes(s.registers.keyboardRows, 8);
    w.bytes(s.registers.keyState, 256);
    w.number(s.registers.cassetteOutOn ? 1 : 0, 1);
    w.number(s.registers.romTrapRaised ? 1 : 0, 1);
    w.number(s.registers.romTrapAddress, 2);
    w.bytes(s.registers.joysticksHeld, 2);
    w.number(s.registers.graphicsPortWritten ? 1 : 0, 1);
    w.end();
    w.begin("XVID");
    w.number(s.extendedVideo.control, 1);
    w.bytes(s.extendedVideo.banks, EXTENDED_VIDEO_SIZE);
    w.end();
    w.begin("TAPE");
    w.text(s.tape.tapeName, 2);
    w.number(s.tape.playing ? 1 : 0, 1);
    w.number(static_cast<uint64_t>(s.tape.startTime), 8);
    w.number(static_cast<uint64_t>(s.tape.recordedSamples), 8);
    w.end();
    if (s.registers.basic.entered) {
        w.begin("BASC");
        appendBasicRecord(w.out(), s.registers.basic);
        w.end();
    }
    // An empty part must leave no section at all, since the reader refuses a "SESS" of length 0.
    if (!s.sessionPart.empty()) {
        w.begin("SESS");
        w.bytes(s.sessionPart.data(), s.sessionPart.size());
        w.end();
    }
    // Taken before begin adds the "END " tag, so the sum covers what precedes that tag; the reader
    // stops its own sum at the same point.
    const uint32_t crc = crc32Of(w.out());
    w.begin("END ");
    w.number(crc, 4);
    w.end();
    // out() returns a reference, so without the move the whole buffer would be copied.
    return std::move(w.out());
}

bool readStateBytes(std::span<const uint8_t> bytes, MachineState& state, std::string& error) {
    // Repeated here for callers that pass bytes without going through readStateFile.
    if (bytes.size() > STATE_FILE_LIMIT) {
        error = "has " + std::to_string(bytes.size()) + " bytes, more than a state file can (" +
                std::to_string(STATE_FILE_LIMIT) + ")";
        return false;
    }
    Reader r(bytes);
    char magic[8] = {};
    if (!r.take(magic, sizeof magic, "the magic") || std::memcmp(magic, MAGIC, sizeof MAGIC) != 0) {
        error = "is not a Pelmo state file";
        return false;
    }
    const uint64_t version = r.number(4, "the format version");
    // With the format version at 1 the only smaller number is 0, which the second message names
    // outright. Raising the version makes older numbers land in that branch too.
    if (!r.failed() && version != STATE_FORMAT_VERSION) {
        error = version > STATE_FORMAT_VERSION
                    ? "was written in state format " + std::to_string(version) +
                          ", newer than this Pelmo reads (" + std::to_string(STATE_FORMAT_VERSION) + ")"
                    : "has the unknown state format 0";
        return false;
    }
    // The CRC first: a damaged file gets that message rather than whichever value broke.
    constexpr std::size_t END_SIZE = 12;
    // Room for the magic and version, 8 + 4 bytes, and for an end section of tag, length and CRC,
    // 4 bytes each.
    if (!r.failed() && bytes.size() >= 12 + END_SIZE) {
        const std::size_t endAt = bytes.size() - END_SIZE;
        Reader tail(bytes.subspan(endAt));
        char tag[4] = {};
        tail.take(tag, 4, "END");
        const uint64_t length = tail.number(4, "END");
        const uint64_t stored = tail.number(4, "END");
        // Only a tail that looks like an end section is judged here. A file that lost its last
        // bytes has no such tail and goes on to the reads below, which name the place where it
        // breaks off.
        if (std::memcmp(tag, "END ", 4) == 0 && length == 4 && stored != crc32Of(bytes.first(endAt))) {
            error = "is damaged: its CRC-32 does not match";
            return false;
        }
    }

    // A separate record keeps the caller's state untouched until the end, and the heap keeps its
    // 49152 bytes of memory and 8192 of video banks off the stack.
    auto s = std::make_unique<MachineState>();
    std::size_t end = r.section("HEAD", 0);
    const std::string machine = r.text(1, "the machine name");
    // Returns at once with its own message, as a state of another machine is not a damaged file.
    if (!r.failed() && machine != STATE_MACHINE_NAME) {
        error = "is a state of another machine (" + machine + "), not of a " + STATE_MACHINE_NAME;
        return false;
    }
    s->registers.frameNumber = static_cast<int64_t>(r.number(8, "the frame number"));
    // A stored number with its top bit set turns negative in the cast and is caught by the first
    // test; the message casts it back to show the number as it stands in the file.
    if (!r.failed() && (s->registers.frameNumber < 0 || s->registers.frameNumber > FRAME_NUMBER_LIMIT))
        r.fail("the frame number " + std::to_string(static_cast<uint64_t>(s->registers.frameNumber)) +
               " is more than any run reaches (" + std::to_string(FRAME_NUMBER_LIMIT) + ")");
    r.take(s->romSha.data(), s->romSha.size(), "the ROM's SHA-256");
    s->romName = r.text(2, "the ROM's name");
    r.take(s->fontSha.data(), s->fontSha.size(), "the character set's SHA-256");
    s->fontName = r.text(2, "the character set's name");
    r.endSection(end, "HEAD");
    end = r.section("OPTS", OPTS_SIZE);
    HardwareOptions& h = s->registers.hardware;
    h.extendedGraphics = r.flag("the extended graphics flag");
    h.fieldSync = r.flag("the field sync flag");
    const auto memory = static_cast<uint8_t>(r.number(1, "the memory size"));
    const auto rule = static_cast<uint8_t>(r.number(1, "the speaker rule"));
    if (!r.failed() && memory >= MEMORY_SIZE_COUNT)
        r.fail("the memory size " + std::to_string(memory) + " is unknown");
    if (!r.failed() && rule >= SPEAKER_RULE_COUNT)
        r.fail("the speaker rule " + std::to_string(rule) + " is unknown");
    // An unknown number has already failed the read; 0 takes its place so that the enum never
    // holds a value outside its range.
    h.memory = static_cast<MemorySize>(memory < MEMORY_SIZE_COUNT ? memory : 0);
    h.speakerRule = static_cast<SpeakerRule>(rule < SPEAKER_RULE_COUNT ? rule : 0);
    r.endSection(end, "OPTS");
    end = r.section("CPU ", CPU_SIZE);
    readCpu(r, s->registers.cpu);
    r.endSection(end, "CPU ");
    end = r.section("MEM ", STATE_MEMORY_SIZE);
    r.take(s->memory.data(), s->memory.size(), "the memory");
    // Needs the memory size from "OPTS", so it cannot run earlier. No endSection follows: the
    // section's length is fixed at exactly the bytes taken.
    checkUnfittedMemory(r, *s);
    end = r.section("PORT", PORT_SIZE);
    s->registers.outputLatch = static_cast<uint8_t>(r.number(1, "the latch"));
    r.take(s->registers.keyboardRows, 8, "the keyboard rows");
    r.take(s->registers.keyState, 256, "the key state");
    s->registers.cassetteOutOn = r.flag("the cassette output flag");
    s->registers.romTrapRaised = r.flag("the ROM trap flag");
    s->registers.romTrapAddress = static_cast<uint16_t>(r.number(2, "the ROM trap address"));
    r.take(s->registers.joysticksHeld, 2, "the joysticks");
    s->registers.graphicsPortWritten = r.flag("the graphics port flag");
    r.endSection(end, "PORT");
    end = r.section("XVID", XVID_SIZE);
    s->extendedVideo.control = static_cast<uint8_t>(r.number(1, "the graphics control"));
    r.take(s->extendedVideo.banks, EXTENDED_VIDEO_SIZE, "the video banks");
    // Compares the banks just read with the window in "MEM ", and looks at the extended graphics
    // flag from "OPTS"; all three must be in by now.
    checkVideoWindow(r, *s);
    r.endSection(end, "XVID");
    end = r.section("TAPE", 0);
    s->tape.tapeName = r.text(2, "the tape's name");
    s->tape.playing = r.flag("the tape's playing flag");
    s->tape.startTime = static_cast<int64_t>(r.number(8, "the tape's start"));
    s->tape.recordedSamples = static_cast<int64_t>(r.number(8, "the recorded samples"));
    if (!r.failed() && s->tape.recordedSamples < 0) r.fail("the count of recorded samples is negative");
    // Relies on the frame number and the cycle budget having passed their own checks in "HEAD" and
    // "CPU ".
    checkTapeStart(r, *s);
    r.endSection(end, "TAPE");
    // Optional sections are looked for once, in this order. A "BASC" after "SESS", or a second
    // one, meets the demand for "END " below and is refused.
    if (r.nextTagIs("BASC")) {
        end = r.section("BASC", 0);
        // After a failed header end is 0 and the difference would wrap to a huge size, so the
        // buffer is then left empty.
        std::vector<uint8_t> part(r.failed() ? 0 : end - r.at());
        std::string fault;
        if (r.take(part.data(), part.size(), "the BASIC's record")) {
            if (!readBasicRecord(part, s->registers.basic, fault)) r.fail(fault);
        }
        r.endSection(end, "BASC");
    }
    if (r.nextTagIs("SESS")) {
        end = r.section("SESS", 0);
        // This wraps when the header failed, but the value is used only behind the tests of
        // failed() that follow.
        const std::size_t length = end - r.at();
        if (!r.failed() && (length == 0 || length > STATE_SESSION_LIMIT))
            r.fail("the section 'SESS' has " + std::to_string(length) + " bytes, not 1 to " +
                   std::to_string(STATE_SESSION_LIMIT));
        if (!r.failed()) {
            s->sessionPart.resize(length);
            r.take(s->sessionPart.data(), length, "the session part");
        }
        r.endSection(end, "SESS");
    }
    // Must be noted before section() reads past the tag, because the CRC stops short of it.
    const std::size_t crcCovers = r.at();
    end = r.section("END ", 4);
    const uint64_t crc = r.number(4, "the CRC-32");
    if (!r.failed() && crc != crc32Of(bytes.first(crcCovers))) r.fail("its CRC-32 does not match");
    if (!r.failed() && r.at() != bytes.size())
        r.fail(std::to_string(bytes.size() - r.at()) + " bytes follow the end section");
    if (r.failed()) {
        error = "is damaged: " + r.error();
        return false;
    }
    // The only place where the caller's record changes.
    state = std::move(*s);
    return true;
}

std::vector<std::string> stateImageWarnings(const VzMachine& m, const MachineState& state,
                                            const std::string& romName, const std::string& fontName) {
    std::vector<std::string> warnings;
    const Sha256 rom = sha256Of(romOf(m));
    // The hashes decide, not the names: the same ROM under another file name gives no warning, and
    // a different one under the same name does.
    if (rom != state.romSha)
        warnings.push_back("saved with ROM " + describeImage(state.romName, state.romSha) + ", running ROM " +
                           describeImage(romName, rom));
    const Sha256 font = sha256Of(m.fontData);
    if (font != state.fontSha)
        warnings.push_back("saved with character set " + describeImage(state.fontName, state.fontSha) +
                           ", running character set " + describeImage(fontName, font));
    return warnings;
}

bool readStateFile(const std::string& path, MachineState& state, std::string& error) {
    std::string bytes;
    if (!readRegularFile(path, STATE_FILE_LIMIT, bytes, error)) return false;
    const std::size_t got = bytes.size();
    if (got > STATE_FILE_LIMIT) {
        error =
            path + ": more than " + std::to_string(STATE_FILE_LIMIT) + " bytes, too large for a state file";
        return false;
    }
    if (!readStateBytes({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, state, error)) {
        // The messages of readStateBytes start with a verb, so the path in front completes them,
        // as in "game.vzs: is damaged: ...".
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool writeStateFile(const std::string& path, const MachineState& state, std::string& error) {
    const std::vector<uint8_t> bytes = writeStateBytes(state);
    return writeWholeFile(path, bytes.data(), bytes.size(), error);
}

bool isStateFileName(const std::string& path) {
    // A shorter name would make size() - 4 wrap round. A name that is just ".vzs" passes.
    if (path.size() < 4) return false;
    std::string suffix = path.substr(path.size() - 4);
    // Folds A to Z by hand, so the result does not depend on the locale: ".VZS" and ".Vzs" both
    // become ".vzs".
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return suffix == ".vzs";
}
