/*
 * Puts the outcome of decoding one record into words: a table line with its time, name, type and
 * addresses, ending in "ok", the repair made or the fault. How far the decoder got, in reached,
 * decides which fields are shown, since those after that point were not read in full. Text is
 * built in fixed buffers by snprintf, which cuts what does not fit instead of overrunning.
 */
#include "record_report.h"

#include <cstdio>

namespace {

// Each byte outside printable ASCII becomes one dot, so a name from tape cannot send control codes
// to the terminal and its length stays true.
std::string printable(const std::string& name) {
    std::string shown;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        shown += u < 32 || u >= 127 ? '.' : c;
    }
    return "\"" + shown + "\"";
}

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

// The bits a repair changed: a data byte by its address, the checksum by its byte.
std::string repairText(const tape::DecodedRecord& d) {
    std::string text = "changed";
    for (const tape::WeakBit& w : d.repaired) {
        char bit[64];
        // Byte numbers run through the data and on into the checksum, low byte first: with 100
        // data bytes, 0 to 99 are data, 100 is the low byte and 101 the high one. The address is
        // cut to 16 bits, so it wraps after FFFF.
        if (w.byte < d.record.data.size())
            std::snprintf(bit, sizeof bit, " bit %u of %04X", static_cast<unsigned>(w.bit),
                          static_cast<unsigned>(static_cast<uint16_t>(d.record.start + w.byte)));
        else
            std::snprintf(bit, sizeof bit, " bit %u of the checksum's %s byte", static_cast<unsigned>(w.bit),
                          w.byte == d.record.data.size() ? "low" : "high");
        // "changed" has 7 letters, so a longer text already holds a bit and needs a comma.
        text += (text.size() > 7 ? "," : "") + std::string(bit);
    }
    return text;
}

} // namespace

std::string faultText(const tape::FoundRecord& found) {
    const tape::DecodedRecord& d = found.decoded;
    char where[160];
    // end is the address after the last byte: 7AE9 to 7B00 is 0017, so 23 bytes.
    const uint16_t length = static_cast<uint16_t>(d.end - d.record.start);
    // The expected length means something only once both addresses have been read, so earlier
    // faults give just time and place.
    if (d.reached == tape::RecordPart::Data || d.reached == tape::RecordPart::Checksum ||
        d.reached == tape::RecordPart::End) {
        std::snprintf(where, sizeof where, " at %.2f s %s, after %zu of %u data bytes", found.faultSeconds,
                      partName(d.reached), d.record.data.size(), static_cast<unsigned>(length));
    } else {
        std::snprintf(where, sizeof where, " at %.2f s %s", found.faultSeconds, partName(d.reached));
    }
    using tape::RecordFault;
    switch (d.fault) {
    case RecordFault::None: return d.repaired.empty() ? "ok" : "ok-repaired: " + repairText(d);
    case RecordFault::Checksum: {
        char text[96];
        std::snprintf(text, sizeof text, "damaged: checksum %04X read, %04X computed", d.checksumRead,
                      tape::recordChecksum(d.record));
        return text;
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
    // These comparisons need RecordPart's values to rise in the order of the parts on tape. A
    // record that stopped at the type or before has no field to show.
    if (d.reached <= tape::RecordPart::Type) {
        std::snprintf(line, sizeof line, "%3d %8.2f s  %-19s %-5s %-9s %6s  ", number, found.seconds, "?",
                      "?", "?", "?");
    } else if (d.reached <= tape::RecordPart::Addresses) {
        // The name may be incomplete here, if the signal failed within it. The column widths match
        // those of the other two branches, so the table stays aligned.
        std::snprintf(line, sizeof line, "%3d %8.2f s  %-19s %-5s %-9s %6s  ", number, found.seconds,
                      printable(d.record.name).c_str(), tape::typeName(d.record.type), "?", "?");
    } else {
        char range[16];
        std::snprintf(range, sizeof range, "%04X-%04X", d.record.start, d.end);
        std::snprintf(line, sizeof line, "%3d %8.2f s  %-19s %-5s %-9s %6u  ", number, found.seconds,
                      printable(d.record.name).c_str(), tape::typeName(d.record.type), range,
                      static_cast<unsigned>(static_cast<uint16_t>(d.end - d.record.start)));
    }
    // Appended outside the buffer, so a long list of repaired bits is not cut at 255 characters.
    return line + faultText(found);
}
