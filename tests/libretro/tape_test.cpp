// Recordings in the cassette deck: the content's recording, or an .m3u list of them, chosen and
// changed through the front end's disk control interface, each starting once LOAD has been typed.
#include "child_process.h"
#include "core_checks.h"

namespace {

class LibretroTapeTest : public LibretroTest {
  protected:
    // The recording of a program file, as vzwav writes it.
    std::string recordingOf(const std::string& name, const std::vector<uint8_t>& program) {
        const std::string vz = put(name + ".vz", program);
        const std::string wav = (folder.path / (name + ".wav")).string();
        const ChildResult made = runChild({VZWAV_BINARY, vz, wav}, {}, folder.path.string(), 60);
        EXPECT_EQ(made.exitCode, 0) << made.errors;
        return wav;
    }
    // LOAD and RETURN typed through the keyboard callback from frame 150, then the load's time.
    void typeLoadAndWait() {
        runFrames(150);
        const unsigned keys[] = {retro::KEY_A + 11, retro::KEY_A + 14, retro::KEY_A + 0, retro::KEY_A + 3,
                                 retro::KEY_RETURN};
        for (unsigned key : keys) {
            keyEvent(true, key);
            runFrames(3);
            keyEvent(false, key);
            runFrames(3);
        }
        runFrames(LOADED_AT - 150 - 30);
    }
    // The picture of pelmo that loaded the recording with LOAD: the same as the core's, but for
    // the frame the tape started at, which moves the load by a few frames and the sound with it.
    void expectPelmoLoaded(const std::string& wav) {
        const PelmoResult pelmo =
            runPelmo(folder.path.string(), LOADED_AT, {"--tape", wav, "--type", "LOAD\\n"});
        ASSERT_TRUE(pelmo.ran) << pelmo.errors;
        EXPECT_EQ(frameDifference(frontEnd.frame, pelmo.frame), "");
    }
    static constexpr int LOADED_AT = 450;
};

// A machine-code program that shows one character and waits: not the probe's picture.
std::vector<uint8_t> markProgram() {
    return vzFile(0xF1, 0x8000, {0x21, 0x00, 0x70, 0x36, 0x01, 0x18, 0xFE}); // ld hl,7000h / ld (hl),1 / jr $
}

TEST_F(LibretroTapeTest, TheContentsRecordingLoadsWithLoad) {
    const std::string wav = recordingOf("probe", probeProgram());
    startCore();
    ASSERT_TRUE(loadContent(wav, fileBytes(wav)));
    ASSERT_TRUE(frontEnd.diskExt);
    EXPECT_EQ(frontEnd.disk.getImageCount(), 1u);
    EXPECT_FALSE(frontEnd.disk.getEjectState());
    typeLoadAndWait();
    expectPelmoLoaded(wav);
}

// A state saved while the tape plays goes on loading from the same place.
TEST_F(LibretroTapeTest, AStateSavedDuringTheLoadLoadsOnTheSame) {
    const std::string wav = recordingOf("probe", probeProgram());
    startCore();
    ASSERT_TRUE(loadContent(wav, fileBytes(wav)));
    runFrames(150);
    for (unsigned key : {retro::KEY_A + 11, retro::KEY_A + 14, retro::KEY_A + 0, retro::KEY_A + 3,
                         static_cast<unsigned>(retro::KEY_RETURN)}) {
        keyEvent(true, key);
        runFrames(3);
        keyEvent(false, key);
        runFrames(3);
    }
    runFrames(60);
    const std::vector<uint8_t> state = saveCoreState();
    std::vector<std::vector<uint32_t>> first;
    for (int i = 0; i < 150; ++i) {
        runFrames(1);
        first.push_back(frontEnd.frame);
    }
    ASSERT_TRUE(restoreCoreState(state));
    for (int i = 0; i < 150; ++i) {
        runFrames(1);
        ASSERT_EQ(frameDifference(frontEnd.frame, first[i]), "") << "frame " << i << " after the save";
    }
    runFrames(LOADED_AT - 390);
    expectPelmoLoaded(wav);
}

// The tapes of a list, one after the other: the deck opened, the next chosen, closed, loaded.
TEST_F(LibretroTapeTest, AListsTapesAreChosenThroughTheDiskInterface) {
    const std::string mark = recordingOf("mark", markProgram());
    const std::string probe = recordingOf("probe", probeProgram());
    const std::string list = "# two parts\nmark.wav\n\nprobe.wav\n";
    const std::string m3u = put("parts.m3u", {list.begin(), list.end()});
    startCore();
    ASSERT_TRUE(loadContent(m3u, fileBytes(m3u)));
    const retro::DiskControlExtCallback& disk = frontEnd.disk;
    ASSERT_EQ(disk.getImageCount(), 2u);
    char label[64];
    ASSERT_TRUE(disk.getImageLabel(1, label, sizeof label));
    EXPECT_STREQ(label, "probe.wav");
    char path[512];
    ASSERT_TRUE(disk.getImagePath(0, path, sizeof path));
    EXPECT_EQ(std::string(path), mark);
    EXPECT_EQ(disk.getImageIndex(), 0u);
    EXPECT_FALSE(disk.setImageIndex(1)) << "another tape chosen with the deck closed";
    ASSERT_TRUE(disk.setEjectState(true));
    ASSERT_TRUE(disk.setImageIndex(1));
    ASSERT_TRUE(disk.setEjectState(false));
    typeLoadAndWait();
    expectPelmoLoaded(probe);
}

// The front end names the tape it had in the deck before the content loads; the list keeps its
// images when one is added, filled and removed again.
TEST_F(LibretroTapeTest, TheDeckStartsWithTheFrontEndsTapeAndTakesNewOnes) {
    const std::string mark = recordingOf("mark", markProgram());
    const std::string probe = recordingOf("probe", probeProgram());
    const std::string list = "mark.wav\nprobe.wav\n";
    const std::string m3u = put("parts.m3u", {list.begin(), list.end()});
    startCore();
    ASSERT_TRUE(frontEnd.disk.setInitialImage(1, probe.c_str()));
    ASSERT_TRUE(loadContent(m3u, fileBytes(m3u)));
    const retro::DiskControlExtCallback& disk = frontEnd.disk;
    EXPECT_EQ(disk.getImageIndex(), 1u);
    ASSERT_TRUE(disk.addImageIndex());
    const std::vector<uint8_t> bytes = fileBytes(mark);
    const retro::GameInfo info{mark.c_str(), bytes.data(), bytes.size(), nullptr};
    EXPECT_TRUE(disk.replaceImageIndex(2, &info));
    const std::vector<uint8_t> noise(100, 7);
    const std::string bad = put("noise.wav", noise);
    const retro::GameInfo badInfo{bad.c_str(), noise.data(), noise.size(), nullptr};
    EXPECT_FALSE(disk.replaceImageIndex(2, &badInfo)) << "a slot filled with what is no recording";
    EXPECT_EQ(disk.getImageCount(), 3u);
    EXPECT_TRUE(disk.replaceImageIndex(2, nullptr));
    EXPECT_EQ(disk.getImageCount(), 2u);
    EXPECT_FALSE(disk.replaceImageIndex(1, nullptr)) << "the tape in the deck taken out with the deck closed";
    typeLoadAndWait();
    expectPelmoLoaded(probe);
}

} // namespace
