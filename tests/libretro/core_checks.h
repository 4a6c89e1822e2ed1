// What the core's tests share: their fixture (a scratch folder, the core stopped after each test),
// the comparisons with pelmo --headless, and the small programs they run.
#pragma once

#include "pelmo_run.h"
#include "scratch_folder.h"
#include "test_front_end.h"
#include "test_programs.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class LibretroTest : public testing::Test {
  protected:
    void TearDown() override { stopCore(); }
    // A file of the scratch folder, written.
    std::string put(const std::string& name, const std::vector<uint8_t>& bytes);
    ScratchFolder folder{"libretro"};
};

// Where two frames first differ, as text; empty when they are equal.
std::string frameDifference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& wanted);
// The same for sound samples.
std::string soundDifference(const std::vector<int16_t>& got, const std::vector<int16_t>& wanted);
// The left channel of the core's stereo sound, after checking that the right one is the same.
std::vector<int16_t> leftChannel(const std::vector<int16_t>& stereo);

// The core's last frame and every sample so far equal pelmo's after as many frames with the
// arguments (content and input of its own).
void expectPelmoAt(const std::string& folder, int frames, const std::vector<std::string>& arguments);

// A serialized state without the zero bytes after the state file.
std::vector<uint8_t> stateFile(std::vector<uint8_t> serialized);

// Jump Car from the real program files, empty when they are not beside the repository.
std::vector<uint8_t> jumpCar();
