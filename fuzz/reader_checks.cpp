/*
 * Compares two lists of findings field by field and recomputes what a good record must carry. The
 * first mismatch goes to failCheck, which prints a number with the message and aborts, so no check
 * hands a failure back to its caller.
 */
#include "fuzz/reader_checks.h"

#include "tape/record_bytes.h"

#include <cstdio>
#include <cstdlib>

void failCheck(const char* what, std::size_t index) {
    std::fprintf(stderr, "%s (record %zu)\n", what, index);
    std::abort();
}

bool sameRecord(const tape::TapeRecord& a, const tape::TapeRecord& b) {
    return a.type == b.type && a.name == b.name && a.start == b.start && a.data == b.data;
}

namespace {

// Times are compared with ==, without a tolerance, so a different rounding of the seconds already
// counts as another finding.
bool sameFinding(const tape::FoundRecord& a, const tape::FoundRecord& b) {
    const tape::DecodedRecord& x = a.decoded;
    const tape::DecodedRecord& y = b.decoded;
    return sameRecord(x.record, y.record) && x.end == y.end && x.checksumRead == y.checksumRead &&
           x.fault == y.fault && x.reached == y.reached && a.seconds == b.seconds &&
           a.faultSeconds == b.faultSeconds;
}

} // namespace

void checkSameFindings(const std::vector<tape::FoundRecord>& a, const std::vector<tape::FoundRecord>& b,
                       const char* what) {
    // Equal sizes must be settled first, since the loop indexes b by a's positions. Here the
    // number printed is a's record count, not an index.
    if (a.size() != b.size()) failCheck(what, a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!sameFinding(a[i], b[i])) failCheck(what, i);
}

void checkGoodRecords(const std::vector<tape::FoundRecord>& found) {
    for (std::size_t i = 0; i < found.size(); ++i) {
        const tape::DecodedRecord& r = found[i].decoded;
        if (r.fault != tape::RecordFault::None) continue;
        if (r.checksumRead != tape::recordChecksum(r.record))
            failCheck("a good record with a wrong checksum", i);
        if (r.end != tape::endAddress(r.record))
            failCheck("a good record whose length is not its addresses'", i);
    }
}
