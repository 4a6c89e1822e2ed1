// Line entry and the lister: typed text against the bytes the BASIC stores, and back.
#include <gtest/gtest.h>

#include <random>

#include "basic/lister.h"
#include "basic/tokeniser.h"
#include "basic/tokens.h"

namespace {

std::vector<TextUnit> unitsOf(const std::string& text) {
    std::vector<TextUnit> units;
    TextProblem problem;
    EXPECT_TRUE(readTextUnits(text, units, problem)) << text << ": " << problem.message;
    return units;
}

std::string hexOf(const std::vector<uint8_t>& bytes) {
    std::string text;
    char hex[4];
    for (const uint8_t b : bytes) {
        std::snprintf(hex, sizeof hex, "%02X ", b);
        text += hex;
    }
    return text;
}

TEST(LineEntry, TokenisesAsTheBasicDoes) {
    struct Case {
        const char* typed;
        uint16_t number;
        std::vector<uint8_t> stored;
    };
    const Case cases[] = {
        {"10 PRINT 2+2", 10, {0xB2, ' ', '2', 0xCD, '2'}},
        {"  20   FORI=1TO10STEP-.5", 20, {0x81, 'I', 0xD5, '1', 0xBD, '1', '0', 0xCC, 0xCE, '.', '5'}},
        // A keyword inside a name is a token all the same; INPUT before INP, INP where INPUT is not.
        {"30 SCORE=INP(1):INPUT A",
         30,
         {'S', 'C', 0xD3, 'E', 0xD5, 0xDB, '(', '1', ')', ':', 0x89, ' ', 'A'}},
        {"40 ?\"PRINT?\"", 40, {0xB2, '"', 'P', 'R', 'I', 'N', 'T', '?', '"'}},
        // An unterminated string runs to the end of the line.
        {"50 A$=\"GOTO", 50, {'A', '$', 0xD5, '"', 'G', 'O', 'T', 'O'}},
        {"60 REM GOTO \"X", 60, {0x93, ' ', 'G', 'O', 'T', 'O', ' ', '"', 'X'}},
        {"70 A=1'GOTO", 70, {'A', 0xD5, '1', ':', 0x93, 0xFB, 'G', 'O', 'T', 'O'}},
        // DATA keeps its text to a colon outside quotes.
        {"80 DATA TO,\"A:TO\",:TO",
         80,
         {0x88, ' ', 'T', 'O', ',', '"', 'A', ':', 'T', 'O', '"', ',', ':', 0xBD}},
        {"90 if a<>b then 9 else print",
         90,
         {0x8F, ' ', 'A', 0xD6, 0xD4, 'B', ' ', 0xCA, ' ', '9', ' ', 0x95, ' ', 0xB2}},
        {"100 print \"small\"", 100, {0xB2, ' ', '"', 's', 'm', 'a', 'l', 'l', '"'}},
        // {XX} is a byte as it is; it neither spells a keyword nor opens a string.
        {"110 {50}RINT{22}{C0}", 110, {0x50, 'R', 0xD8, 0x22, 0xC0}},
        {"120 A{B}{7}{4g}", 120, {'A', '{', 'B', '}', '{', '7', '}', '{', '4', 'G', '}'}},
        {"65529 END", 65529, {0x80}},
        {"7", 7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EnteredLine line;
        TextProblem problem;
        ASSERT_TRUE(enterLine(unitsOf(c.typed), line, problem)) << problem.message;
        EXPECT_TRUE(line.numbered);
        EXPECT_EQ(line.number, c.number);
        EXPECT_EQ(hexOf(line.bytes), hexOf(c.stored));
    }
    EnteredLine direct;
    TextProblem problem;
    ASSERT_TRUE(enterLine(unitsOf(" PRINT"), direct, problem));
    EXPECT_FALSE(direct.numbered);
    EXPECT_EQ(hexOf(direct.bytes), hexOf({0xB2}));
}

TEST(LineEntry, NamesWhereATextCannotBeTaken) {
    struct Case {
        std::string typed;
        uint32_t column;
        const char* message; // part of it
    };
    const Case cases[] = {
        {"  65530 END", 3, "a line number is at most 65529"},
        {"10 PRINT\t1", 9, "a tab is no VZ character"},
        {"10 PRINT \"\xC3\xA9\"", 11, "the byte 0xC3 is no VZ character"},
        {"10 A{00}", 5, "{00} would end the line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::vector<TextUnit> units;
        EnteredLine line;
        TextProblem problem;
        const bool taken = readTextUnits(c.typed, units, problem) && enterLine(units, line, problem);
        EXPECT_FALSE(taken);
        EXPECT_EQ(problem.column, c.column);
        EXPECT_NE(problem.message.find(c.message), std::string::npos) << problem.message;
    }
}

TEST(Lister, ShowsLinesAsListDoesAndEscapesWhatWouldReadOtherwise) {
    struct Case {
        std::vector<uint8_t> stored;
        const char* listed;
    };
    const Case cases[] = {
        {{0xB2, ' ', '2', 0xCD, '2'}, "PRINT 2+2"},
        {{0x81, 'I', 0xD5, '1', 0xBD, '9'}, "FORI=1TO9"},
        {{'A', 0xD5, '1', ':', 0x93, 0xFB, 'X'}, "A=1'X"},
        {{0xB2, '"', 0x80, 0xC1, 'A', '"', 0x80}, "PRINT\"{80}{C1}A\"END"},
        {{0x93, 0x80, 'a'}, "REM{80}a"},
        {{0x88, 0xB2, ':', 0xB2}, "DATA{B2}:PRINT"},
        // Bytes no keyword has, and control codes.
        {{0x96, 0x9F, 0xFC, 0xFF, 0x01, 0x7F}, "{96}{9F}{FC}{FF}{01}{7F}"},
        // Letters that line entry would take for a keyword, a small letter, a leading space.
        {{'P', 'R', 'I', 'N', 'T'}, "{50}R{49}NT"},
        {{'a', ' ', 'B'}, "{61} B"},
        {{' ', 'A'}, "{20}A"},
        {{0xDB, 'U', 'T'}, "{DB}UT"},
        {{'{', '4', '1', '}', '{', 'X'}, "{7B}41}{X"},
        {{':', 0x93, 'X', 0xFB}, ":REMX{FB}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hexOf(c.stored));
        EXPECT_EQ(listTextLine(c.stored), c.listed);
    }
}

// Any line, however made, lists as a text that line entry gives back byte for byte.
TEST(Lister, EveryLineListsAsTextThatEntersAsTheSameBytes) {
    std::mt19937 random(35);
    // Mostly what real lines hold (tokens, capitals, digits, quotes, colons), with any byte mixed in.
    const std::string common = "\"\"::  ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789$(),;=+-*/.'?{}";
    for (int round = 0; round < 5000; ++round) {
        std::vector<uint8_t> stored(std::uniform_int_distribution<int>(1, 40)(random));
        for (uint8_t& byte : stored) {
            const int kind = std::uniform_int_distribution<int>(0, 9)(random);
            byte = kind < 4   ? static_cast<uint8_t>(std::uniform_int_distribution<int>(0x80, 0xFB)(random))
                   : kind < 9 ? static_cast<uint8_t>(common[random() % common.size()])
                              : static_cast<uint8_t>(std::uniform_int_distribution<int>(1, 255)(random));
        }
        const std::string text = listTextLine(stored);
        EnteredLine line;
        TextProblem problem;
        std::vector<TextUnit> units;
        ASSERT_TRUE(readTextUnits("10 " + text, units, problem) && enterLine(units, line, problem))
            << text << ": " << problem.message;
        ASSERT_EQ(hexOf(line.bytes), hexOf(stored)) << "listed as " << text;
    }
}

} // namespace
