// The BASIC's keywords and the one-byte tokens that stand for them in a stored line.
//
// The table is the TRS-80 Level II BASIC's, from 0x80 on, with the VZ's own statements where real
// VZ program files have them: COLOR, CRUN, MODE and SOUND in the slots of TROFF, LINE, EDIT and
// ERROR. The VZ has no TRON, TROFF, ON ERROR or RESUME, so the slots of TRON (0x96) and RESUME
// (0x9F) hold no keyword. VERIFY and COPY, whose tokens no real file shows, take the slots of the
// disk words MERGE (0xA8) and NAME (0xA9). The other slots keep their Level II words.
//
// Line entry turns the first keyword in this order that the text spells into its token; no
// keyword is the start of a later one, so the first is also the longest.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

constexpr uint8_t FIRST_TOKEN = 0x80;

constexpr std::array<std::string_view, 124> BASIC_KEYWORDS = {
    // 0x80
    "END", "FOR", "RESET", "SET", "CLS", "CMD", "RANDOM", "NEXT", //
    "DATA", "INPUT", "DIM", "READ", "LET", "GOTO", "RUN", "IF",   //
    // 0x90
    "RESTORE", "GOSUB", "RETURN", "REM", "STOP", "ELSE", "", "COLOR",    //
    "DEFSTR", "DEFINT", "DEFSNG", "DEFDBL", "CRUN", "MODE", "SOUND", "", //
    // 0xA0
    "OUT", "ON", "OPEN", "FIELD", "GET", "PUT", "CLOSE", "LOAD",          //
    "VERIFY", "COPY", "KILL", "LSET", "RSET", "SAVE", "SYSTEM", "LPRINT", //
    // 0xB0
    "DEF", "POKE", "PRINT", "CONT", "LIST", "LLIST", "DELETE", "AUTO", //
    "CLEAR", "CLOAD", "CSAVE", "NEW", "TAB(", "TO", "FN", "USING",     //
    // 0xC0
    "VARPTR", "USR", "ERL", "ERR", "STRING$", "INSTR", "POINT", "TIME$", //
    "MEM", "INKEY$", "THEN", "NOT", "STEP", "+", "-", "*",               //
    // 0xD0
    "/", "^", "AND", "OR", ">", "=", "<", "SGN",            //
    "INT", "ABS", "FRE", "INP", "POS", "SQR", "RND", "LOG", //
    // 0xE0
    "EXP", "COS", "SIN", "TAN", "ATN", "PEEK", "CVI", "CVS",    //
    "CVD", "EOF", "LOC", "LOF", "MKI$", "MKS$", "MKD$", "CINT", //
    // 0xF0
    "CSNG", "CDBL", "FIX", "LEN", "STR$", "VAL", "ASC", "CHR$", //
    "LEFT$", "RIGHT$", "MID$", "'",                             //
};

// The tokens the line entry, the lister and the interpreter treat apart from the rest.
constexpr uint8_t TOKEN_DATA = 0x88;
constexpr uint8_t TOKEN_REM = 0x93;
constexpr uint8_t TOKEN_ELSE = 0x95;
constexpr uint8_t TOKEN_PRINT = 0xB2;
constexpr uint8_t TOKEN_APOSTROPHE = 0xFB;
constexpr uint8_t TOKEN_END = 0x80;
constexpr uint8_t TOKEN_FOR = 0x81;
constexpr uint8_t TOKEN_RESET = 0x82;
constexpr uint8_t TOKEN_SET = 0x83;
constexpr uint8_t TOKEN_CLS = 0x84;
constexpr uint8_t TOKEN_RANDOM = 0x86;
constexpr uint8_t TOKEN_NEXT = 0x87;
constexpr uint8_t TOKEN_INPUT = 0x89;
constexpr uint8_t TOKEN_DIM = 0x8A;
constexpr uint8_t TOKEN_READ = 0x8B;
constexpr uint8_t TOKEN_LET = 0x8C;
constexpr uint8_t TOKEN_GOTO = 0x8D;
constexpr uint8_t TOKEN_RUN = 0x8E;
constexpr uint8_t TOKEN_IF = 0x8F;
constexpr uint8_t TOKEN_RESTORE = 0x90;
constexpr uint8_t TOKEN_GOSUB = 0x91;
constexpr uint8_t TOKEN_RETURN = 0x92;
constexpr uint8_t TOKEN_STOP = 0x94;
constexpr uint8_t TOKEN_COLOR = 0x97;
constexpr uint8_t TOKEN_DEFSTR = 0x98;
constexpr uint8_t TOKEN_DEFINT = 0x99;
constexpr uint8_t TOKEN_DEFSNG = 0x9A;
constexpr uint8_t TOKEN_DEFDBL = 0x9B;
constexpr uint8_t TOKEN_MODE = 0x9D;
constexpr uint8_t TOKEN_OUT = 0xA0;
constexpr uint8_t TOKEN_SOUND = 0x9E;
constexpr uint8_t TOKEN_ON = 0xA1;
constexpr uint8_t TOKEN_LPRINT = 0xAF;
constexpr uint8_t TOKEN_CSAVE = 0xBA;
constexpr uint8_t TOKEN_CLOAD = 0xB9;
constexpr uint8_t TOKEN_CRUN = 0x9C;
constexpr uint8_t TOKEN_VERIFY = 0xA8;
constexpr uint8_t TOKEN_COPY = 0xA9;
constexpr uint8_t TOKEN_POKE = 0xB1;
constexpr uint8_t TOKEN_CONT = 0xB3;
constexpr uint8_t TOKEN_LIST = 0xB4;
constexpr uint8_t TOKEN_LLIST = 0xB5;
constexpr uint8_t TOKEN_CLEAR = 0xB8;
constexpr uint8_t TOKEN_NEW = 0xBB;
constexpr uint8_t TOKEN_TAB = 0xBC;
constexpr uint8_t TOKEN_TO = 0xBD;
constexpr uint8_t TOKEN_USING = 0xBF;
constexpr uint8_t TOKEN_VARPTR = 0xC0;
constexpr uint8_t TOKEN_USR = 0xC1;
constexpr uint8_t TOKEN_STRING = 0xC4;
constexpr uint8_t TOKEN_INSTR = 0xC5;
constexpr uint8_t TOKEN_POINT = 0xC6;
constexpr uint8_t TOKEN_MEM = 0xC8;
constexpr uint8_t TOKEN_INKEY = 0xC9;
constexpr uint8_t TOKEN_THEN = 0xCA;
constexpr uint8_t TOKEN_NOT = 0xCB;
constexpr uint8_t TOKEN_STEP = 0xCC;
constexpr uint8_t TOKEN_PLUS = 0xCD;
constexpr uint8_t TOKEN_MINUS = 0xCE;
constexpr uint8_t TOKEN_TIMES = 0xCF;
constexpr uint8_t TOKEN_DIVIDE = 0xD0;
constexpr uint8_t TOKEN_POWER = 0xD1;
constexpr uint8_t TOKEN_AND = 0xD2;
constexpr uint8_t TOKEN_OR = 0xD3;
constexpr uint8_t TOKEN_GREATER = 0xD4;
constexpr uint8_t TOKEN_EQUAL = 0xD5;
constexpr uint8_t TOKEN_LESS = 0xD6;
constexpr uint8_t TOKEN_SGN = 0xD7;
constexpr uint8_t TOKEN_INT = 0xD8;
constexpr uint8_t TOKEN_ABS = 0xD9;
constexpr uint8_t TOKEN_FRE = 0xDA;
constexpr uint8_t TOKEN_INP = 0xDB;
constexpr uint8_t TOKEN_POS = 0xDC;
constexpr uint8_t TOKEN_SQR = 0xDD;
constexpr uint8_t TOKEN_RND = 0xDE;
constexpr uint8_t TOKEN_LOG = 0xDF;
constexpr uint8_t TOKEN_EXP = 0xE0;
constexpr uint8_t TOKEN_COS = 0xE1;
constexpr uint8_t TOKEN_SIN = 0xE2;
constexpr uint8_t TOKEN_TAN = 0xE3;
constexpr uint8_t TOKEN_ATN = 0xE4;
constexpr uint8_t TOKEN_PEEK = 0xE5;
constexpr uint8_t TOKEN_CINT = 0xEF;
constexpr uint8_t TOKEN_CSNG = 0xF0;
constexpr uint8_t TOKEN_SYSTEM = 0xAE;
constexpr uint8_t TOKEN_CDBL = 0xF1;
constexpr uint8_t TOKEN_FIX = 0xF2;
constexpr uint8_t TOKEN_LEN = 0xF3;
constexpr uint8_t TOKEN_STR = 0xF4;
constexpr uint8_t TOKEN_VAL = 0xF5;
constexpr uint8_t TOKEN_ASC = 0xF6;
constexpr uint8_t TOKEN_CHR = 0xF7;
constexpr uint8_t TOKEN_LEFT = 0xF8;
constexpr uint8_t TOKEN_RIGHT = 0xF9;
constexpr uint8_t TOKEN_MID = 0xFA;

// The disk words, which only a disk BASIC has: OPEN to SAVE but VERIFY and COPY, and CVI to MKD$.
constexpr bool isDiskToken(uint8_t token) {
    return (token >= 0xA2 && token <= 0xAD && token != 0xA8 && token != 0xA9) ||
           (token >= 0xE6 && token <= 0xEE);
}

// The keyword of a byte from 0x80, or an empty view when the byte is no token.
constexpr std::string_view keywordOf(uint8_t byte) {
    if (byte < FIRST_TOKEN || byte - FIRST_TOKEN >= static_cast<int>(BASIC_KEYWORDS.size())) return {};
    return BASIC_KEYWORDS[byte - FIRST_TOKEN];
}

static_assert(keywordOf(TOKEN_END) == "END" && keywordOf(TOKEN_NEXT) == "NEXT" &&
              keywordOf(TOKEN_LET) == "LET" && keywordOf(TOKEN_DIM) == "DIM" &&
              keywordOf(TOKEN_READ) == "READ" && keywordOf(TOKEN_RESTORE) == "RESTORE" &&
              keywordOf(TOKEN_ON) == "ON" && keywordOf(TOKEN_INPUT) == "INPUT" &&
              keywordOf(TOKEN_DEFSTR) == "DEFSTR" && keywordOf(TOKEN_DEFDBL) == "DEFDBL" &&
              keywordOf(TOKEN_RETURN) == "RETURN" && keywordOf(TOKEN_STOP) == "STOP" &&
              keywordOf(TOKEN_POKE) == "POKE" && keywordOf(TOKEN_CLEAR) == "CLEAR" &&
              keywordOf(TOKEN_NEW) == "NEW" && keywordOf(TOKEN_TAB) == "TAB(" &&
              keywordOf(TOKEN_THEN) == "THEN" && keywordOf(TOKEN_STEP) == "STEP" &&
              keywordOf(TOKEN_MINUS) == "-" && keywordOf(TOKEN_POWER) == "^" &&
              keywordOf(TOKEN_LESS) == "<" && keywordOf(TOKEN_SGN) == "SGN" &&
              keywordOf(TOKEN_SQR) == "SQR" && keywordOf(TOKEN_RND) == "RND" &&
              keywordOf(TOKEN_PEEK) == "PEEK" && keywordOf(TOKEN_FIX) == "FIX" &&
              keywordOf(TOKEN_CHR) == "CHR$" && keywordOf(TOKEN_MID) == "MID$");
static_assert(keywordOf(TOKEN_DATA) == "DATA" && keywordOf(TOKEN_REM) == "REM" &&
              keywordOf(TOKEN_ELSE) == "ELSE");
static_assert(keywordOf(TOKEN_CSAVE) == "CSAVE" && keywordOf(TOKEN_CLOAD) == "CLOAD" &&
              keywordOf(TOKEN_CRUN) == "CRUN" && keywordOf(TOKEN_VERIFY) == "VERIFY");
static_assert(keywordOf(TOKEN_PRINT) == "PRINT" && keywordOf(TOKEN_APOSTROPHE) == "'");
static_assert(keywordOf(0xB0) == "DEF" && keywordOf(0xD0) == "/" && keywordOf(0xF0) == "CSNG");
