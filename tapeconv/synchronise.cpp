/*
 * Finds the rhythm of the leader by reading periods in stages, each relying on where the one
 * before it left the source. An interim threshold in source.trigbit first tells short from long,
 * which lets the bit reads find a byte boundary; measured lengths then replace it. A false return
 * leaves the ending untouched when the recording ran out, and sets SyncError when a cell starts
 * with a long period.
 */
#include "synchronise.h"

#include <algorithm>

#include "session.h"

int32_t averageOfFifty(int32_t sum) {
    int32_t quotient = sum / 50;
    int32_t remainder = sum % 50;
    // 1225 gives 24 remainder 25 and stays 24, while 1275 gives 25 remainder 25 and becomes 26.
    if (remainder > 25 || (remainder == 25 && quotient % 2 != 0)) ++quotient;
    return quotient;
}

bool synchronise(Session& session) {
    Console& console = *session.console;
    SampleSource& source = session.source;
    printLine(console, "");
    printLine(console, "Trying to synchronise to the sync signal...");
    printLine(console, "");
    printLine(console, "Trigger threshold:" + printedNumber(session.settings.trigamp));

    for (int i = 0; i < session.settings.skipnum; ++i) {
        if (measurePeriod(source) < 0) return false;
    }

    if (source.trigbit == 0) {
        int32_t sum = 0;
        for (int i = 0; i < 50; ++i) {
            int32_t length = measurePeriod(source);
            if (length < 0) return false;
            sum += length;
        }
        source.trigbit = averageOfFifty(sum);
        // sum / 50 in thousandths is sum * 20, so 1225 is passed as 24500.
        printLine(console, "Medium length of a period:" + printedThousandths(static_cast<int64_t>(sum) * 20));
    }
    printLine(console, "Interim bit threshold:" + printedNumber(source.trigbit));

    // Three short periods in a row only occur at the head of a leader byte: its 1 bit.
    for (int shortInRow = 0; shortInRow < 3;) {
        int bit = readPeriodBit(source);
        if (bit < 0) return false;
        shortInRow = bit == 1 ? shortInRow + 1 : 0;
    }
    // The 1 bit is consumed, so seven cells remain up to the byte boundary. A 1 bit among them is
    // accepted, but its third period must be skipped to stay aligned.
    for (int i = 0; i < 7; ++i) {
        int64_t cellStart = samplePosition(source);
        int bit = readPeriodBit(source);
        if (bit < 0) return false;
        if (bit == 0) {
            printLine(console, "Sync error at" + printedNumber(cellStart) + " - no 1-bit");
            session.ending = Ending::SyncError;
            return false;
        }
        bit = readPeriodBit(source);
        if (bit < 0) return false;
        if (bit == 1 && measurePeriod(source) < 0) return false;
    }

    int32_t maxSyncLength = 0;
    int32_t minZeroLength = 255;
    for (int byte = 0; byte < 100; ++byte) {
        // Periods 0 to 2 are the 1 bit, of which only the first counts; after it odd j is short
        // and even j long.
        for (int j = 0; j < 17; ++j) {
            int32_t length = measurePeriod(source);
            if (length < 0) return false;
            if (j >= 4 && j % 2 == 0)
                minZeroLength = std::min(minZeroLength, length);
            else if (j == 0 || (j >= 3 && j % 2 == 1))
                maxSyncLength = std::max(maxSyncLength, length);
        }
    }
    printLine(console, "Maximum length of sync bit:" + printedNumber(maxSyncLength));
    printLine(console, "Minimum length of 0-bit:" + printedNumber(minZeroLength));
    // Midway, rounded down: 20 and 35 give 27, so lengths up to 27 are short.
    source.trigbit = (minZeroLength + maxSyncLength) / 2;
    printLine(console, "Definite bit threshold:" + printedNumber(source.trigbit));
    printLine(console, "");
    return true;
}
