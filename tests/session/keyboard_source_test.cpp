// The keyboard source and the typing feed: key events and typed text as the machine's scans see
// them.
#include "machine/vz_machine.h"
#include "session/keyboard_source.h"
#include "session/typing.h"

#include <gtest/gtest.h>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Feeds key events or typed text into a KeyboardSource, lets the machine's scan pull them through
// the host callback into keyState and the matrix rows, and compares the rows. The rows are active
// low: an idle row reads 0x3F and a pressed key clears its bit, so a key on bit 4 gives 0x2F.
// Timing is counted in scans, not in real time, and a device has to be created before key events
// can reach the machine.
std::string hex(int value) {
    std::ostringstream text;
    text << "0x" << std::hex << std::uppercase << std::setw(2) << std::setfill('0') << value;
    return text.str();
}

class KeyboardSourceTest : public testing::Test {
  protected:
    // The callback gets the source back as its context, so this must be set before the first scan.
    void SetUp() override {
        machine->host.context = &source;
        machine->host.readKeyboardState = readKeyboardState;
    }

    // A scan as the frame step makes it.
    void scan() {
        scanKeyboard(*machine);
        finishKeyboardScan(source);
    }

    std::unique_ptr<VzMachine> machine = std::make_unique<VzMachine>();
    KeyboardSource source;
};

TEST_F(KeyboardSourceTest, WithoutASourceNothingIsReadOrAcquired) {
    // A value set beforehand tells a read that leaves the buffer alone from one that clears it.
    machine->keyState[DIK_A] = 0x80;
    EXPECT_EQ(readKeyboardState(&source, machine->keyState), 0);
    EXPECT_EQ(machine->keyState[DIK_A], 0x80) << "keyState is left as it was";
    EXPECT_EQ(updateKeyboardAcquisition(source, true), 1);
    EXPECT_LT(createKeyboardDevice(source, false), 0) << "a source needs the main window";
    EXPECT_EQ(releaseKeyboardDevice(source), 0);
    EXPECT_EQ(releaseKeyboardDevice(source), 0) << "a second release does nothing";
}

TEST_F(KeyboardSourceTest, FirstReadAcquiresAndTheSecondDelivers) {
    ASSERT_EQ(createKeyboardDevice(source, true), 0);
    keyboardKeyEvent(source, DIK_A, true);
    // The first read after creation fails while it acquires the device, yet the key pressed before
    // it is kept for the second.
    EXPECT_LT(readKeyboardState(&source, machine->keyState), 0);
    EXPECT_EQ(machine->keyState[DIK_A], 0) << "a failed read leaves keyState as it was";
    EXPECT_EQ(readKeyboardState(&source, machine->keyState), 0);
    EXPECT_EQ(machine->keyState[DIK_A], 0x80);
}

TEST_F(KeyboardSourceTest, HeldKeysReachTheMatrixRows) {
    ASSERT_EQ(createKeyboardDevice(source, true), 0);
    keyboardKeyEvent(source, DIK_A, true);
    scan();
    scan();
    EXPECT_EQ(hex(machine->keyboardRows[1]), "0x2F");
    keyboardKeyEvent(source, DIK_A, false);
    keyboardKeyEvent(source, DIK_LEFT, true);
    scan();
    // CTRL is bit 2 of row 1 (0x3F - 0x04 = 0x3B) and M is bit 5 of row 4 (0x3F - 0x20 = 0x1F).
    scan();
    EXPECT_EQ(hex(machine->keyboardRows[1]), "0x3B") << "LEFT presses CTRL";
    EXPECT_EQ(hex(machine->keyboardRows[4]), "0x1F") << "LEFT presses M";
    keyboardKeyEvent(source, DIK_LEFT, false);
    scan();
    EXPECT_EQ(hex(machine->keyboardRows[1]), "0x3F");
    EXPECT_EQ(hex(machine->keyboardRows[4]), "0x3F");
}

TEST_F(KeyboardSourceTest, TapBetweenTwoScansIsSeenByTwoScans) {
    ASSERT_EQ(createKeyboardDevice(source, true), 0);
    keyboardKeyEvent(source, DIK_Q, true);
    // Press and release both come before a scan, so without a minimum hold the tap would be lost.
    keyboardKeyEvent(source, DIK_Q, false);
    scan();
    EXPECT_EQ(hex(machine->keyboardRows[0]), "0x2F") << "Q is row 0 bit 4";
    scan();
    EXPECT_EQ(hex(machine->keyboardRows[0]), "0x2F") << "a debouncing program needs two scans that agree";
    scan();
    EXPECT_EQ(hex(machine->keyboardRows[0]), "0x3F");
}

TEST_F(KeyboardSourceTest, HeldKeyIsReleasedAtTheFirstScanAfterItsTapTime) {
    ASSERT_EQ(createKeyboardDevice(source, true), 0);
    keyboardKeyEvent(source, DIK_Q, true);
    scan();
    scan();
    // Three scans outlast the two-scan hold of a tap, so the release below shows at the very next
    // scan.
    scan();
    keyboardKeyEvent(source, DIK_Q, false);
    scan();
    EXPECT_EQ(hex(machine->keyboardRows[0]), "0x3F") << "a key held longer than a tap is up at once";
}

TEST_F(KeyboardSourceTest, LosingActivationForgetsHeldKeys) {
    ASSERT_EQ(createKeyboardDevice(source, true), 0);
    keyboardKeyEvent(source, DIK_A, true);
    keyboardKeyEvent(source, DIK_LSHIFT, true);
    scan();
    ASSERT_EQ(hex(machine->keyboardRows[1]), "0x2F");
    EXPECT_EQ(updateKeyboardAcquisition(source, false), 0);
    EXPECT_EQ(hex(machine->keyboardRows[1]), "0x2F")
        << "no scan runs while inactive: the rows keep the last keys";
    // No release event is sent in this test: the keys are up because losing activation dropped
    // them. Otherwise they would stay stuck down.
    EXPECT_EQ(updateKeyboardAcquisition(source, true), 0);
    scan();
    EXPECT_EQ(hex(machine->keyboardRows[1]), "0x3F") << "the release happened in another application";
    EXPECT_EQ(hex(machine->keyboardRows[2]), "0x3F");
}

TEST_F(KeyboardSourceTest, EventsWithoutADikCodeAreIgnored) {
    ASSERT_EQ(createKeyboardDevice(source, true), 0);
    keyboardKeyEvent(source, 0, true);
    readKeyboardState(&source, machine->keyState);
    // Two reads, since the first one after creation delivers nothing.
    readKeyboardState(&source, machine->keyState);
    EXPECT_EQ(machine->keyState[0], 0);
}

TEST_F(KeyboardSourceTest, TypingFeedHoldsEachKeyThenLetsGo) {
    createHeadlessKeyboard(source);
    TypingFeed feed;
    startTyping(feed, "a!\n");
    std::string pressed;
    // One letter per frame: the key down ('A', '1' with '^' for SHIFT, 'R'), '.' for none.
    for (int frame = 0; frame < 3 * (TYPED_KEY_DOWN_FRAMES + TYPED_KEY_UP_FRAMES) + 2; ++frame) {
        advanceTyping(feed, source);
        scan();
        char letter = '.';
        if (machine->keyboardRows[1] == 0x2F) letter = 'A';
        // The exclamation mark needs SHIFT in row 2 and the 1 key in row 3 within the same scan.
        if (machine->keyboardRows[3] == 0x2F && machine->keyboardRows[2] == 0x3B) letter = '!';
        if (machine->keyboardRows[6] == 0x3B) letter = 'R';
        pressed += letter;
    }
    // Three keys of three frames down and three up take 18 frames; the two extra ones show that
    // nothing follows the last key.
    EXPECT_EQ(pressed, "AAA...!!!...RRR.....");
    EXPECT_TRUE(typingFinished(feed));
}

} // namespace
