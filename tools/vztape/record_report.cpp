/*
 * Turns the outcome of reading one record into a single line of text. recordLine lays out the
 * columns for number, time, name, type, address range and length, then appends the verdict from
 * faultText. faultText chooses its sentence by the record's fault and status, and takes the bits
 * concerned from repairText and uncertainText, which both name a byte through byteText. Nothing is
 * kept between calls, so the text depends on the record and the number alone.
 */
#include "record_report.h"

#include <cstdio>
#include <string>
#include <vector>

#include "tape/record_repair.h"

namespace {

// One character comes out for each byte that goes in, so a name of 3 bytes is 5 characters wide
// with its quotes, whatever bytes it holds.
std::string printable(const std::string& name) {
    std::string shown;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        shown += u < 32 || u >= 127 ? '.' : c;
    }
    return "\"" + shown + "\"";
}

// The switch has no default, so a compiler that checks enum switches can point out a part added
// later; the empty text after it serves a value without a case.
const char* partName(tape::RecordPart part) {
    using tape::RecordPart;
    switch (part) {
    case RecordPart::Leader: return "in the leader";
    case RecordPart::Sync: return "in the sync bytes";
    case RecordPart::Type: return "at the type";
    case RecordPart::Name: return "in the name";
    case RecordPart::Addresses: return "in the addresses";
    case RecordPart::Data: return "in the data";
    case RecordPart::Checksum: return "at the checksum";
    case RecordPart::End: return "at the end";
    }
    return "";
}

// A byte of the record: a data byte by its address, the others by what they are.
std::string byteText(const tape::DecodedRecord& d, const tape::WeakBit& w) {
    using tape::RecordPart;
    static const char* const ADDRESS_BYTES[] = {"the start address's low byte",
                                                "the start address's high byte", "the end address's low byte",
                                                "the end address's high byte"};
    char text[64];
    switch (w.part) {
    case RecordPart::Type: return "the type";
    case RecordPart::Name:
        std::snprintf(text, sizeof text, "character %u of the name", w.byte + 1);
        return text;
    // The mask keeps the index within the four texts: 0 and 1 are the start address, 2 and 3 the
    // end address, low byte first.
    case RecordPart::Addresses: return ADDRESS_BYTES[w.byte & 3];
    // The sum is cut to 16 bits, so a record that starts at FFF0 has its byte 32 at 0010.
    case RecordPart::Data:
        std::snprintf(text, sizeof text, "%04X",
                      static_cast<unsigned>(static_cast<uint16_t>(d.record.start + w.byte)));
        return text;
    // Checksum bytes are numbered on from the data: after 300 data bytes, 300 is the low byte and
    // 301 the high one. Parts without a case of their own end up here too.
    default: return w.byte == d.record.data.size() ? "the checksum's low byte" : "the checksum's high byte";
    }
}

// The bits a repair changed.
std::string repairText(const tape::DecodedRecord& d) {
    std::string text = "changed";
    // "changed" has 7 characters, so a longer text already names a bit and needs the comma:
    // "changed bit 3 of 7AE9, bit 0 of the type".
    for (const tape::WeakBit& w : d.repaired)
        text += (text.size() > 7 ? ", bit " : " bit ") + std::to_string(w.bit) + " of " + byteText(d, w);
    return text;
}

// The bytes the evidence marks, in the order read, the first few by name.
std::string uncertainText(const tape::DecodedRecord& d) {
    constexpr std::size_t NAMED = 8;
    std::vector<std::string> bytes;
    for (const tape::WeakBit& w : d.uncertain) {
        const std::string name = byteText(d, w);
        // Compares with the last name only, so bits of one byte merge when they are neighbours in
        // the list.
        if (bytes.empty() || bytes.back() != name) bytes.push_back(name);
    }
    std::string text = "uncertain";
    for (std::size_t i = 0; i < bytes.size() && i < NAMED; ++i)
        text += (i ? ", " : " ") + bytes[i];
    // Past the bits kept, how many bytes more is not known.
    if (d.uncertainCount > d.uncertain.size())
        text += " and more";
    else if (bytes.size() > NAMED)
        text += " and " + std::to_string(bytes.size() - NAMED) + " more";
    return text;
}

} // namespace

std::string faultText(const tape::FoundRecord& found) {
    const tape::DecodedRecord& d = found.decoded;
    char where[160];
    // 16-bit subtraction, as in recordLine: 7C15 less 7AE9 is 012C, or 300 bytes.
    const uint16_t length = static_cast<uint16_t>(d.end - d.record.start);
    // The count of data bytes is given only once the reading got as far as the data; before that
    // the expected length means nothing.
    if (d.reached == tape::RecordPart::Data || d.reached == tape::RecordPart::Checksum ||
        d.reached == tape::RecordPart::End) {
        std::snprintf(where, sizeof where, " at %.2f s %s, after %zu of %u data bytes", found.faultSeconds,
                      partName(d.reached), d.record.data.size(), static_cast<unsigned>(length));
    } else {
        std::snprintf(where, sizeof where, " at %.2f s %s", found.faultSeconds, partName(d.reached));
    }
    using tape::RecordFault;
    // A record without a fault can still be repaired or suspect, so recordStatus decides there.
    // The checksum case gives both sums instead of a place, since the record was read to its end.
    switch (d.fault) {
    case RecordFault::None:
        switch (tape::recordStatus(d)) {
        case tape::RecordStatus::Repaired: return "repaired: " + repairText(d);
        case tape::RecordStatus::Suspect:
            return "suspect: " + uncertainText(d) + (d.repaired.empty() ? "" : "; " + repairText(d));
        default: return "ok";
        }
    case RecordFault::Checksum: {
        char text[96];
        std::snprintf(text, sizeof text, "damaged: checksum %04X read, %04X computed", d.checksumRead,
                      tape::recordChecksum(d.record));
        return text + (d.uncertain.empty() ? "" : "; " + uncertainText(d));
    }
    case RecordFault::SignalLost: return std::string("damaged: signal lost") + where;
    case RecordFault::RecordingEnds: return std::string("damaged: the recording ends") + where;
    case RecordFault::NoSync: return std::string("damaged: no sync bytes after the leader") + where;
    case RecordFault::NameTooLong: return std::string("damaged: the name does not end") + where;
    }
    return "";
}

std::string recordLine(int number, const tape::FoundRecord& found) {
    const tape::DecodedRecord& d = found.decoded;
    char line[256];
    // These comparisons need the RecordPart values to stand in the order of reading. What was not
    // reached shows as "?", and all three formats keep the same column widths, so the lines stay
    // aligned.
    if (d.reached <= tape::RecordPart::Type) {
        std::snprintf(line, sizeof line, "%3d %8.2f s  %-19s %-5s %-9s %6s  ", number, found.seconds, "?",
                      "?", "?", "?");
    } else if (d.reached <= tape::RecordPart::Addresses) {
        std::snprintf(line, sizeof line, "%3d %8.2f s  %-19s %-5s %-9s %6s  ", number, found.seconds,
                      printable(d.record.name).c_str(), tape::typeName(d.record.type), "?", "?");
    } else {
        char range[16];
        std::snprintf(range, sizeof range, "%04X-%04X", d.record.start, d.end);
        std::snprintf(line, sizeof line, "%3d %8.2f s  %-19s %-5s %-9s %6u  ", number, found.seconds,
                      printable(d.record.name).c_str(), tape::typeName(d.record.type), range,
                      static_cast<unsigned>(static_cast<uint16_t>(d.end - d.record.start)));
    }
    return line + faultText(found);
}
