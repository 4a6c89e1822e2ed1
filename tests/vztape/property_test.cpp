// vztape over generated records on every kind of recording (tape_properties.h): a small seeded
// table of tapes and effects, each effect once, at the three common rates in turn.
#include <gtest/gtest.h>

#include "scratch_folder.h"
#include "tape_properties.h"

namespace {

TEST(VztapeProperties, RecoversWhatDatasiftRecoversAndCallsNoWrongFileGood) {
    const std::vector<PropertyTape> tapes = {
        {"vzwav, two records", TapeWriter::Vzwav, generatedRecords(1, 2, 300)},
        {"vzwav without the pause", TapeWriter::VzwavWithoutPause, generatedRecords(2, 1, 300)},
        {"the open ROM's SAVE, two records", TapeWriter::OpenRom, generatedRecords(3, 2, 200)},
    };
    const int rates[] = {22050, 44100, 48000};
    const std::vector<TapeEffect> effects = tapeEffects();
    for (std::size_t k = 0; k < effects.size(); ++k) {
        const PropertyTape& tape = tapes[k % tapes.size()];
        const int rate = rates[(k / tapes.size()) % 3];
        const std::string name = tape.name + ", " + effects[k].name + " at " + std::to_string(rate) + " Hz";
        SCOPED_TRACE(name);
        ScratchFolder scratch("vztape-property");
        const PropertyOutcome o = checkTape(tape, effects[k], rate, scratch.path);
        ASSERT_EQ(o.problem, "");
        EXPECT_EQ(o.wrongGood, 0u) << o.vztapeOut;
        EXPECT_TRUE(o.vztapeFirst || !o.datasiftFirst) << "datasift reads the first record\n" << o.vztapeOut;
        if (effects[k].withinReach) {
            EXPECT_EQ(o.recovered, o.records) << o.vztapeOut;
        }
    }
}

} // namespace
