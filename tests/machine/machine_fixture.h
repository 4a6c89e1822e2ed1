// What the machine tests share: the host side (key source and picture sink), a power-on with
// the tests' own ROM and font images, scratch files, and a printable processor record.
#pragma once

#include "machine/vz_machine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The machine every test works on; the fixture makes it the one the core's hooks reach.
extern VzMachine machine;

// The host as the tests play it (machine.host): its key state in copies hostKeys into keyState,
// unless failingReads is above 0, in which case it counts down and fails like a lost device; its
// frames out are counted.
extern uint8_t hostKeys[256];
extern int failingReads;
extern int keyboardReads;
extern int framesShown;
extern const uint32_t* lastFrameShown;

// The tests' ROM image (byte i is a pattern of i) and font: glyph n has row 0 = n, so every code
// looks different, and rows that exercise single pixels at both edges of the cell.
extern const std::vector<uint8_t> testRom;
extern const std::vector<uint8_t> testFont;

// Powers a machine on with testRom and testFont as the images; the file paths do not exist.
void powerOnForTest(VzMachine& m = machine);

// A file in this test's own scratch folder, so that tests running side by side never meet.
std::string scratchPath(const std::string& name);
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

std::string describeCpu(const CpuState& state);
bool sameCpu(const CpuState& a, const CpuState& b);

// Machine tests start from a fresh power-on and a host with no key down.
class MachineTest : public testing::Test {
  protected:
    void SetUp() override;
};
