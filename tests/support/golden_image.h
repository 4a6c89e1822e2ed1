// Golden-image checks for GoogleTest: a picture made by a test is compared pixel for pixel with
// a PNG kept beside the test's sources.
//
//   EXPECT_TRUE(matchesGoldenImage(frameBitmap, 320, 240, GOLDEN_DIR "/text_set0.png", ACTUAL_DIR));
//
// On a mismatch the result names the first differing pixel (x, y, got, wanted) and the number of
// differing pixels, the picture that was made is written to ACTUAL_DIR/NAME.actual.png for a
// look, and beside it NAME.diff.png shows the differing pixels in magenta over a dimmed copy of
// the rest. With PELMO_UPDATE_GOLDEN=1 in the environment the golden file is (re)written from the
// picture instead and the check passes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

testing::AssertionResult matchesGoldenImage(const uint32_t* pixels, int width, int height,
                                            const std::string& goldenPath, const std::string& actualDir);

// The text form kept beside a golden image (what a picture shows, in words a reviewer can read
// in a diff), checked the same way: a mismatch names the first differing line and keeps the text
// made as ACTUAL_DIR/NAME.actual.txt; PELMO_UPDATE_GOLDEN=1 rewrites the golden text.
testing::AssertionResult matchesGoldenText(const std::string& text, const std::string& goldenPath,
                                           const std::string& actualDir);
