// The per-instruction harness itself: a case fails when any field of the record differs, the
// alternate registers, I and IFF included.
#include <gtest/gtest.h>

#include "tests/core/step_case.h"

namespace {

TEST(StepCase, EveryFieldOfTheRecordIsCompared) {
    const Registers before{.BC = 0x0102,
                           .DE = 0x0304,
                           .HL = 0x0506,
                           .I = 0x11,
                           .AF2 = 0x7788,
                           .BC2 = 0x1122,
                           .DE2 = 0x3344,
                           .HL2 = 0x5566};
    const Registers after{.BC = 0x1122,
                          .DE = 0x3344,
                          .HL = 0x5566,
                          .I = 0x11,
                          .AF2 = 0x7788,
                          .BC2 = 0x0102,
                          .DE2 = 0x0304,
                          .HL2 = 0x0506};
    EXPECT_TRUE(stepMatches({"EXX", {0xD9}, before, after, 4, 1}));

    // What a fault might leave behind, one field at a time: each must make the case fail.
    struct Fault {
        const char* field;
        void (*spoil)(Registers&);
    };
    const Fault faults[] = {
        {"BC'", [](Registers& r) { r.BC2 = 0; }},       {"DE'", [](Registers& r) { r.DE2 ^= 1; }},
        {"HL'", [](Registers& r) { r.HL2 ^= 0x8000; }}, {"AF'", [](Registers& r) { r.AF2 = 0x7789; }},
        {"I", [](Registers& r) { r.I = 0; }},           {"IFF", [](Registers& r) { r.IFF = IFF_1; }},
    };
    for (const Fault& f : faults) {
        Registers wrong = after;
        f.spoil(wrong);
        EXPECT_FALSE(stepMatches({"EXX", {0xD9}, before, wrong, 4, 1})) << f.field;
    }
    EXPECT_FALSE(stepMatches({"EXX", {0xD9}, before, after, 5, 1})) << "the cost";
    EXPECT_FALSE(stepMatches({"EXX", {0xD9}, before, after, 4, 2})) << "PC";
}

} // namespace
