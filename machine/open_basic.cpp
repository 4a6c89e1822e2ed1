/*
 * Turns what the interpreter keeps outside RAM into a flat run of bytes and back. The order of the
 * visits is the byte format: writer and reader hand their own visitor to the same walks, and each
 * visit passes a field, a name for error messages and the largest value allowed. The writer uses
 * the field alone; the reader checks length and range as well. Reading fills a local state, which
 * replaces the caller's once the whole input has passed.
 */
#include "machine/open_basic.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

// A field added to BasicRecord changes its size and stops the build here: add it to eachField below
// (and to the round trip of tests/machine/machine_state_test.cpp), then set the size.
static_assert(sizeof(void*) != 8 || sizeof(BasicRecord) == 132,
              "BasicRecord changed: save the new field in eachField, then update this size");

namespace {

// Each field of the record once, with its largest valid value where it has one: the writer and
// the reader walk the same list, so that what reads writes back byte for byte.
template <class Record, class Visit> void eachRecordField(Record& r, Visit&& visit) {
    visit(r.phase, "the BASIC's phase", uint64_t{3});
    visit(r.textPointer, "the BASIC's text pointer", uint64_t{0xFFFF});
    visit(r.stackPointer, "the BASIC's stack pointer", uint64_t{0xFFFF});
    visit(r.stringTop, "the string space's top", uint64_t{0xFFFF});
    visit(r.collectedTop, "the string space's collected top", uint64_t{0xFFFF});
    visit(r.dataPointer, "the DATA pointer", uint64_t{0xFFFF});
    visit(r.randomSeed, "the RND seed", uint64_t{0xFFFFFFFF});
    visit(r.inputPointer, "the INPUT's pointer", uint64_t{0xFFFF});
    visit(r.inputStatement, "the INPUT statement", uint64_t{0xFFFF});
    // The limit catches only values above 8; a colour of 0 passes here and is refused by
    // readBasicRecord after the walk.
    visit(r.colour, "the COLOR", uint64_t{8});
    visit(r.contPointer, "the CONT pointer", uint64_t{0xFFFF});
    visit(r.contLine, "the CONT line", uint64_t{0xFFFF});
    visit(r.printerColumn, "the printer's column", uint64_t{0xFF});
    visit(r.waitCycles, "the BASIC's wait", uint64_t{0x7FFFFFFF});
    // With 1 as the limit, a flag byte of 2 is refused. Taken as true, it would be written back as
    // 1 and the bytes would differ.
    visit(r.tapeBusy, "the cassette flag", uint64_t{1});
    visit(r.tapeWriting.element, "the cassette writing's element", uint64_t{0xFFFFFFFF});
    visit(r.tapeWriting.half, "the cassette writing's half cycle", uint64_t{0xFF});
    visit(r.tapeWriting.sum, "the cassette writing's sum", uint64_t{0xFFFF});
    // The record inside tapeReading is visited here, right after tapeHead, and the rest of
    // tapeReading only further down. The name array is visited whole whatever nameLength says, so
    // both records keep a fixed size.
    for (auto* head : {&r.tapeHead, &r.tapeReading.record}) {
        visit(head->type, "a cassette record's type", uint64_t{0xFF});
        for (auto& c : head->name)
            visit(c, "a cassette record's name", uint64_t{0xFF});
        visit(head->nameLength, "a cassette record's name length", uint64_t{VZ_NAME_SIZE});
        visit(head->start, "a cassette record's start", uint64_t{0xFFFF});
        visit(head->end, "a cassette record's end", uint64_t{0xFFFF});
    }
    visit(r.tapeStatementEnd, "the cassette statement's end", uint64_t{0xFFFF});
    visit(r.tapeStatementAt, "the cassette statement's token", uint64_t{0xFFFF});
    visit(r.tapeStatement, "the cassette statement", uint64_t{0xFF});
    auto& t = r.tapeReading;
    // The limit is the value of a named enumerator, so one added with a higher value is refused on
    // reading until the limit here follows it.
    visit(t.cell, "the cassette reading's cell", uint64_t{static_cast<uint8_t>(TapeCell::THIRD)});
    visit(t.part, "the cassette reading's part", uint64_t{static_cast<uint8_t>(TapePart::DONE)});
    visit(t.level, "the cassette reading's level", uint64_t{1});
    visit(t.sinceRise, "the cassette reading's time since a rise", uint64_t{0x7FFFFFFF});
    visit(t.shift, "the cassette reading's bits", uint64_t{0xFF});
    visit(t.bits, "the cassette reading's bit count", uint64_t{0xFF});
    visit(t.count, "the cassette reading's byte count", uint64_t{0xFF});
    visit(t.at, "the cassette reading's address", uint64_t{0xFFFF});
    visit(t.sum, "the cassette reading's sum", uint64_t{0xFFFF});
    visit(t.checksumRead, "the cassette reading's checksum", uint64_t{0xFFFF});
    visit(r.tapeSkipping, "the cassette skipping flag", uint64_t{1});
    visit(r.tapeDiffers, "the cassette differing flag", uint64_t{1});
}

// The record, then the notes: the count first, so that only the notes held are read and written.
template <class State, class Visit> void eachField(State& s, Visit&& visit) {
    eachRecordField(s.record, visit);
    visit(s.noteCount, "the count of notes", uint64_t{BASIC_NOTES_HELD});
    // When writing, the count has passed no range check, so the minimum keeps the index inside the
    // array. When reading, the bound is the count just taken; a refused count is not stored, which
    // leaves 0 and no notes to visit.
    for (int i = 0; i < std::min<int>(s.noteCount, BASIC_NOTES_HELD); ++i) {
        // Signed fields are compared as unsigned, so this limit refuses negative values: -1 is
        // stored as FF FF FF FF, which reads as 4294967295.
        visit(s.notes[i].centihertz, "a note's pitch", uint64_t{0x7FFFFFFF});
        visit(s.notes[i].cycles, "a note's length", uint64_t{0x7FFFFFFF});
    }
    visit(s.sinceToggle, "the time since the speaker moved", uint64_t{0x7FFFFFFF});
}

// USR's calls of a statement, after the rest: a record saved before USR ran machine code ends
// before them, and reads with none.
template <class State, class Visit> void eachUsrField(State& s, Visit&& visit) {
    // All the result slots are visited whatever usrTaken says, so this block has one fixed length.
    visit(s.record.usrStatement, "the USR statement", uint64_t{0xFFFF});
    visit(s.record.usrTaken, "the count of USR results", uint64_t{BASIC_USR_HELD});
    for (auto& result : s.record.usrResults)
        visit(result, "a USR result", uint64_t{0xFFFF});
}

// The bytes a field takes in the file, shared by writer and reader. The width follows the field's
// type, so changing that type changes the format too.
template <class T> constexpr std::size_t sizeOfField() {
    if constexpr (std::is_enum_v<T>)
        return sizeof(std::underlying_type_t<T>);
    else
        return sizeof(T);
}

} // namespace

// Adds to the end of out and keeps what it already holds. No limits are checked here.
void appendBasicRecord(std::vector<uint8_t>& out, const OpenBasicState& basic) {
    const auto write = [&](const auto& field, const char*, uint64_t) {
        using T = std::remove_cvref_t<decltype(field)>;
        uint64_t value = 0;
        // A bool needs this branch because std::make_unsigned does not accept it.
        if constexpr (std::is_enum_v<T> || std::is_same_v<T, bool>)
            value = static_cast<uint64_t>(field);
        else
            value = static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>(field));
        // Lowest byte first: a 16-bit 0x7AE9 goes out as E9, then 7A.
        for (std::size_t i = 0; i < sizeOfField<T>(); ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    eachField(basic, write);
    eachUsrField(basic, write);
}

bool readBasicRecord(std::span<const uint8_t> bytes, OpenBasicState& basic, std::string& error) {
    OpenBasicState read;
    // The bytes carry no flag for this, so a record that reads counts as an entered BASIC.
    read.entered = true;
    std::size_t at = 0;
    std::string fault;
    const auto take = [&](auto& field, const char* what, uint64_t largest) {
        using T = std::remove_cvref_t<decltype(field)>;
        constexpr std::size_t size = sizeOfField<T>();
        // The walk cannot be left early, so after a fault the remaining visits do nothing and the
        // first fault is the one reported.
        if (!fault.empty()) return;
        // at never passes the end, so the subtraction cannot wrap below zero.
        if (bytes.size() - at < size) {
            fault = std::string("cut short in ") + what;
            return;
        }
        uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value |= uint64_t{bytes[at + i]} << (8 * i);
        at += size;
        // Checked on the full 64-bit value before any cast, so that an enum or a narrower field
        // only receives a value within its limit.
        if (value > largest) {
            fault =
                std::string(what) + " is " + std::to_string(value) + ", more than " + std::to_string(largest);
            return;
        }
        if constexpr (std::is_enum_v<T>)
            field = static_cast<T>(value);
        else if constexpr (std::is_same_v<T, bool>)
            field = value != 0;
        else
            field = static_cast<T>(static_cast<std::make_unsigned_t<T>>(value));
    };
    eachField(read, take);
    // Input that ends exactly here leaves the USR fields at their defaults. A single byte more
    // means the block must be complete, or it is reported as cut short.
    if (fault.empty() && at < bytes.size()) eachUsrField(read, take);
    if (fault.empty() && read.record.colour == 0) fault = "the COLOR is 0, not 1 to 8";
    if (fault.empty() && at != bytes.size())
        fault = std::to_string(bytes.size() - at) + " bytes follow the BASIC's record";
    if (!fault.empty()) {
        error = fault;
        return false;
    }
    // The only write to basic, so a failed read leaves it as it was. On success error is not
    // touched.
    basic = read;
    return true;
}
