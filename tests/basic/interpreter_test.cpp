// The interpreter on a plain 64 KB memory with a transcript for a screen: what a user types and
// what the BASIC shows, its state in RAM where the real BASIC keeps it, and its pace.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "basic/basic_ram.h"
#include "basic/interpreter.h"

namespace {

// T-states of one frame of the VZ's processor.
constexpr int32_t FRAME_CYCLES = 71600;
// Frames a case may run before it counts as hung.
constexpr int MOST_FRAMES = 500;

struct FlatBasic {
    std::array<uint8_t, 65536> memory{};
    std::string screen;  // what was printed, a new line as '\n', a clear screen as '|'
    std::string keys;    // the keys INKEY$ finds pressed, one a call
    std::string printed; // what went to the printer
    std::array<uint8_t, 256> ports{};
    std::vector<std::pair<int32_t, int32_t>> notes; // centihertz, T-states
    BasicMachine machine;
    BasicRecord record;
    // Adds up what runBasic returned inside type(); frames that a test runs by calling runBasic
    // itself are not counted here.
    int64_t cycles = 0;

    FlatBasic() {
        // The top of memory is 0xFFFF, low byte first. It has to be in place before startBasic,
        // and the string space ends there: a two-byte string made first lands at 0xFFFE.
        memory[MEMORY_TOP_POINTER] = 0xFF;
        memory[MEMORY_TOP_POINTER + 1] = 0xFF;
        machine.context = this;
        machine.read = [](void* self, uint16_t address) {
            return static_cast<FlatBasic*>(self)->memory[address];
        };
        machine.write = [](void* self, uint16_t address, uint8_t value) {
            static_cast<FlatBasic*>(self)->memory[address] = value;
        };
        machine.print = [](void* context, uint8_t c) {
            FlatBasic& self = *static_cast<FlatBasic*>(context);
            // The column lives in the BASIC's own RAM, not in a field here, so a test or type()
            // can set it directly and POS(0) can be checked against it.
            uint8_t& column = self.memory[CURSOR_COLUMN];
            if (c == 13) {
                self.screen += '\n';
                column = 0;
            } else if (c == 31) {
                self.screen += '|';
                column = 0;
            } else {
                self.screen += static_cast<char>(c);
                // The column wraps from 31 to 0, but the transcript gets no '\n' for that: a '\n'
                // in it stands for a printed 13 and nothing else.
                column = static_cast<uint8_t>((column + 1) % 32);
            }
        };
        machine.moveCursor = [](void* context, uint16_t position) {
            FlatBasic& self = *static_cast<FlatBasic*>(context);
            // A cursor move leaves a mark in the transcript, so PRINT@40,"X" shows as "@40:X". The
            // column follows the position: 40 gives 8, and 511 gives 31, the last of its row.
            self.screen += "@" + std::to_string(position) + ":";
            self.memory[CURSOR_COLUMN] = static_cast<uint8_t>(position % 32);
        };
        machine.takeKey = [](void* context) {
            std::string& keys = static_cast<FlatBasic*>(context)->keys;
            // 0 stands for no key pressed. The cast to uint8_t keeps a character above 127 from
            // turning negative on the way.
            const uint8_t key = keys.empty() ? 0 : static_cast<uint8_t>(keys.front());
            if (!keys.empty()) keys.erase(0, 1);
            return key;
        };
        machine.readPort = [](void* context, uint8_t port) {
            // Reads back whatever was last written to the same port, 0 before that, so OUT and INP
            // can be tested as a pair.
            return static_cast<FlatBasic*>(context)->ports[port];
        };
        machine.writePort = [](void* context, uint8_t port, uint8_t value) {
            static_cast<FlatBasic*>(context)->ports[port] = value;
        };
        machine.printerOut = [](void* context, uint8_t c) {
            static_cast<FlatBasic*>(context)->printed += c == 13 ? '\n' : static_cast<char>(c);
        };
        machine.playNote = [](void* context, int32_t centihertz, int32_t noteCycles) {
            static_cast<FlatBasic*>(context)->notes.emplace_back(centihertz, noteCycles);
        };
        // Comes last because starting already prints the greeting through the callbacks set above.
        // That greeting stays in screen until the first type() clears it.
        startBasic(machine, record);
    }

    // The line typed and RETURN, then frames until the prompt comes back: what was shown.
    std::string type(const std::string& line) {
        // Drops what earlier calls showed, so the result holds this line's output alone.
        screen.clear();
        memory[CURSOR_COLUMN] = 0; // RETURN took the cursor to a new line
        enterBasicLine(machine, record, {reinterpret_cast<const uint8_t*>(line.data()), line.size()});
        // Stops as well when the phase is WAITING_FOR_INPUT, so a program's INPUT returns here
        // with its prompt and the next type() is the answer to it. The bound is 500 frames,
        // 35,800,000 T-states; a longer run fails the check below instead of hanging the test.
        for (int frame = 0; frame < MOST_FRAMES && record.phase == BasicPhase::RUNNING; ++frame)
            cycles += runBasic(machine, record, FRAME_CYCLES);
        EXPECT_NE(record.phase, BasicPhase::RUNNING) << line << " still runs";
        return screen;
    }
};

TEST(Interpreter, StartsWithItsScreenAndThePrompt) {
    FlatBasic basic;
    EXPECT_EQ(basic.screen,
              "|PELMO OPEN BASIC 0.1\nWRITTEN FOR PELMO FROM THE VZ\nBASIC'S DOCUMENTED BEHAVIOUR.\n"
              "READY\n>");
    EXPECT_EQ(basic.type("PRINT 2+2"), " 4 \nREADY\n>");
    // An empty line brings back the prompt alone, without READY.
    EXPECT_EQ(basic.type(""), ">");
}

TEST(Interpreter, ImmediateStatementsShowWhatTheBasicShows) {
    struct Case {
        std::string typed;
        const char* shown; // before READY
    };
    // A number prints with a space or a minus before it and a space after it, so 2^10;-2^2 gives "
    // 1024 -4 ". A comma moves on to column 16: " 3.5 " takes five columns and eleven spaces
    // follow. True is -1. A FOR body runs once even when its start is past its end, as FOR I=5 TO
    // 1 shows. In the CLEAR 50 case a hundred strings of up to 20 characters pass through 50
    // bytes, so the case works only if dead strings are given back.
    const Case cases[] = {
        {"PRINT 10-2*3", " 4 \n"},
        {"PRINT 2^10;-2^2;2^-1", " 1024 -4  .5 \n"},
        {"PRINT 7/2,1/3", " 3.5             .333333 \n"},
        {"?1E6;1234567;.001;-.5", " 1E+06  1.23457E+06  1E-03 -.5 \n"},
        {"PRINT 32767+1;-32768-1;300*200", " 32768 -32769  60000 \n"},
        {"PRINT 3>2;2>3;1<>2;2<=2;NOT 0;5 AND 3;5 OR 2", "-1  0 -1 -1 -1  1  7 \n"},
        {"PRINT \"AB\";\"CD\"+\"EF\";", "ABCDEF"},
        {"PRINT \"UNENDED", "UNENDED\n"},
        {"PRINT LEN(\"ABC\");ASC(\"A\");CHR$(66);STR$(5);VAL(\" -12.5\")+1", " 3  65 B 5-11.5 \n"},
        {"PRINT LEFT$(\"HELLO\",2);MID$(\"HELLO\",2,3);MID$(\"HELLO\",4);RIGHT$(\"HELLO\",1)", "HEELLLOO\n"},
        {"PRINT INT(-2.5);FIX(-2.5);INT(2.5);ABS(-3);SGN(-2);SGN(0);SQR(16)", "-3 -2  2  3 -1  0  4 \n"},
        {"PRINT TAB(5);\"X\";TAB(2);\"Y\"", "     XY\n"},
        {"A=5:B%=7.6:C$=\"HI\":PRINT A*2;B%;C$", " 10  8 HI\n"},
        // Only two characters of a name count; a name holding a keyword is no name.
        {"SCALE=3:PRINT SC", " 3 \n"},
        {"SCORE=3", "?SN ERROR\n"},
        {"PRINT 1/0", "?/0 ERROR\n"},
        {"PRINT \"A\"+1", "?TM ERROR\n"},
        {"PRINT (1", "?SN ERROR\n"},
        {"A%=40000", "?OV ERROR\n"},
        {"PRINT CHR$(256)", "?FC ERROR\n"},
        {"GOTO 10", "?UL ERROR\n"},
        {"RETURN", "?RG ERROR\n"},
        {"NEXT", "?NF ERROR\n"},
        {"PRINT 1 2", " 12 \n"},
        {"PRINT ((((((((((1))))))))));-----2;NOT NOT 3", " 1 -2  3 \n"},
        {"PRINT " + std::string(60, '(') + "1", "?OM ERROR\n"},
        // The string space holds what CLEAR gives it, a byte at least.
        {"CLEAR 2:A$=\"X\"+\"Y\":PRINT A$", "XY\n"},
        {"CLEAR 0:A$=\"X\"+\"Y\"", "?OS ERROR\n"},
        // The garbage of the strings made before is collected when room runs short.
        {"CLEAR 50:A$=\"\":FOR I=1 TO 100:A$=RIGHT$(A$+STR$(I),20):NEXT:PRINT A$", "4 95 96 97 98 99 100\n"},
        {"CLEAR 10:A$=\"0123456789\":B$=A$+\"X\"", "?OS ERROR\n"},
        {"PRINT 1:PRINT 2 : REM PRINT 3", " 1 \n 2 \n"},
        {"X=1:IF X=1 THEN PRINT \"YES\" ELSE PRINT \"NO\"", "YES\n"},
        {"X=2:IF X=1 THEN PRINT \"YES\" ELSE PRINT \"NO\"", "NO\n"},
        {"IF 0 THEN IF 1 THEN PRINT 1 ELSE PRINT 2 ELSE PRINT 3", " 3 \n"},
        {"IF 1,PRINT \"COMMA\"", "COMMA\n"},
        {"FOR I=3 TO 1 STEP -1:PRINT I;:NEXT", " 3  2  1 "},
        {"FOR I=0 TO 1 STEP .25:PRINT I;:NEXT I", " 0  .25  .5  .75  1 "},
        {"FOR I=1 TO 2:FOR J=1 TO 2:PRINT I*10+J;:NEXT J,I", " 11  12  21  22 "},
        {"FOR I=5 TO 1:PRINT I;:NEXT", " 5 "},
        {"DIM A(3):A(2)=5:PRINT A(2);A(3);A(0)", " 5  0  0 \n"},
        {"B(10)=1:PRINT B(10)", " 1 \n"},
        {"DIM S$(2,3):S$(1,2)=\"X\":S$(2,3)=\"Y\":PRINT S$(1,2);S$(2,3);LEN(S$(2,2))", "XY 0 \n"},
        {"DIM A(3):PRINT A(4)", "?BS ERROR\n"},
        {"PRINT B(11)", "?BS ERROR\n"},
        {"DIM A(2,2):PRINT A(1)", "?BS ERROR\n"},
        {"DIM A(3):DIM A(2)", "?DD ERROR\n"},
        {"READ A", "?OD ERROR\n"},
        {"PRINT@40,\"X\";:PRINT@511,1", "@40:X@511: 1 \n"},
        {"PRINT SIN(0);COS(0);ATN(1)*4;LOG(EXP(2));TAN(0)", " 0  1  3.14159  2  0 \n"},
        {"PRINT LOG(0)", "?FC ERROR\n"},
        {"PRINT CINT(2.5);CINT(-2.5);CSNG(1/3#);CDBL(1/3)", " 3 -3  .333333  .3333333432674408 \n"},
        {"PRINT INSTR(\"HELLO\",\"L\");INSTR(4,\"HELLO\",\"L\");INSTR(\"HELLO\",\"X\")", " 3  4  0 \n"},
        {"PRINT STRING$(3,42);STRING$(2,\"AB\");LEN(STRING$(0,1))", "***AA 0 \n"},
        {"PRINT \"AB\";POS(0)", "AB 2 \n"},
        {"A=1:PRINT VARPTR(A)-PEEK(30969)-PEEK(30970)*256", " 3 \n"},
        {"CLEAR 50:PRINT FRE(\"\");MEM>30000", " 50 -1 \n"},
        {"PRINT@512,1", "?FC ERROR\n"},
        {"PRINT USING \"##.##\";3.14159;-2.5", " 3.14-2.50\n"},
        {"PRINT USING \"X=### Y=#.#\";7,.25", "X=  7 Y=0.3\n"},
        {"PRINT USING \"+##\";5;-5", " +5 -5\n"},
        {"PRINT USING \"##-\";5;-5", " 5  5-\n"},
        {"PRINT USING \"**##,###\";1234", "***1,234\n"},
        {"PRINT USING \"$$###.##\";12.5", "  $12.50\n"},
        {"PRINT USING \"##\";123", "%123\n"},
        {"PRINT USING \"!-% %\";\"ABC\",\"DEFG\"", "A-DEF\n"},
        {"PRINT USING \"[#]\";1;2;", "[1][2]"},
        {"PRINT USING \"NONE\";1", "?FC ERROR\n"},
        {"DEFINT A-C,X:DEFSTR S:A=2.6:X=1.2:S=\"T\":PRINT A;X;S;B!+.5", " 3  1 T .5 \n"},
        {"INPUT A", "?ID ERROR\n"},
        {"OPEN \"F\"", "?L3 ERROR\n"},
        {"PRINT EOF(1)", "?L3 ERROR\n"},
        {"CONT", "?CN ERROR\n"},
        {"RANDOM:X=RND(6):PRINT X>0 AND X<7", "-1 \n"},
    };
    for (const Case& c : cases) {
        // A new machine for each case, so that variables, DIMs, DEFINTs and the size set by CLEAR
        // cannot reach the next one.
        FlatBasic basic;
        // When the output leaves the cursor in mid-line, as after PRINT with a closing semicolon,
        // the BASIC starts a new line before READY, so a '\n' is added to what is expected. The
        // last character is looked at, so shown must not be empty.
        EXPECT_EQ(basic.type(c.typed),
                  std::string(c.shown) + (c.shown[std::strlen(c.shown) - 1] == '\n' ? "" : "\n") + "READY\n>")
            << c.typed;
    }
}

TEST(Interpreter, ProgramsAreStoredListedAndRun) {
    FlatBasic basic;
    for (const char* line :
         {"30 NEXT", "10 FOR I=1 TO 3", "20 PRINT I;", "40 PRINT \"DONE\":GOSUB 100", "50 END",
          "100 PRINT \"SUB\";:GOSUB 200:RETURN", "200 PRINT \"SUB2\":RETURN", "60 X", "60"})
        EXPECT_EQ(basic.type(line), ">") << line;
    EXPECT_EQ(basic.type("LIST"),
              "10 FOR I=1 TO 3\n20 PRINT I;\n30 NEXT\n40 PRINT \"DONE\":GOSUB 100\n50 END\n"
              "100 PRINT \"SUB\";:GOSUB 200:RETURN\n200 PRINT \"SUB2\":RETURN\nREADY\n>");
    EXPECT_EQ(basic.type("RUN"), " 1  2  3 DONE\nSUBSUB2\nREADY\n>");
    EXPECT_EQ(basic.type("LIST 20-40"), "20 PRINT I;\n30 NEXT\n40 PRINT \"DONE\":GOSUB 100\nREADY\n>");
    EXPECT_EQ(basic.type("RUN 100"), "SUBSUB2\n?RG ERROR IN 100\nREADY\n>");
    EXPECT_EQ(basic.type("20 PRINT I*2;"), ">");
    EXPECT_EQ(basic.type("RUN"), " 2  4  6 DONE\nSUBSUB2\nREADY\n>");
    EXPECT_EQ(basic.type("NEW"), "READY\n>");
    EXPECT_EQ(basic.type("LIST"), "READY\n>");
    // After NEW the program is just its end marker, a link of two zero bytes; the OR is 0 only
    // when both are.
    EXPECT_EQ(basic.memory[BASIC_PROGRAM_START] | basic.memory[BASIC_PROGRAM_START + 1], 0);
    EXPECT_EQ(basic.type("10 X=1/0"), ">");
    EXPECT_EQ(basic.type("RUN"), "?/0 ERROR IN 10\nREADY\n>");
    EXPECT_EQ(basic.type("10 PRINT 1:STOP:PRINT 2"), ">");
    EXPECT_EQ(basic.type("RUN"), " 1 \nBREAK IN 10\nREADY\n>");
    EXPECT_EQ(basic.type("CONT"), " 2 \nREADY\n>");
    EXPECT_EQ(basic.type("CONT"), "?CN ERROR\nREADY\n>");
    basic.type("RUN");
    basic.type("20 END");
    EXPECT_EQ(basic.type("CONT"), "?CN ERROR\nREADY\n>") << "a line stored ends what could go on";
}

TEST(Interpreter, ReadsDataAndChoosesWithOn) {
    FlatBasic basic;
    for (const char* line :
         {"10 READ A,B$,C,D:PRINT A;B$;C;D", "20 DATA 1,\"HI, THERE\",,-2.5", "30 RESTORE:READ X:PRINT X",
          "40 READ Y$, Z, W:PRINT Y$;Z;W", "50 READ V", "60 DATA  SPACED OUT ,7"})
        basic.type(line);
    EXPECT_EQ(basic.type("RUN"), " 1 HI, THERE 0 -2.5 \n 1 \nHI, THERE 0 -2.5 \n?SN ERROR IN 50\nREADY\n>");
    // Read as a string, the item loses the spaces around it but keeps the one inside; U takes the
    // 7, and T finds no data left.
    basic.type("50 READ V$,U:PRINT V$;U:READ T");
    EXPECT_EQ(basic.type("RUN"),
              " 1 HI, THERE 0 -2.5 \n 1 \nHI, THERE 0 -2.5 \nSPACED OUT 7 \n?OD ERROR IN 50\nREADY\n>");
    basic.type("NEW");
    for (const char* line : {"10 FOR I=0 TO 3:ON I GOSUB 100,200:NEXT:ON 2 GOTO 20,30", "20 PRINT \"NO\"",
                             "30 END", "100 PRINT \"A\";:RETURN", "200 PRINT \"B\";:RETURN"})
        basic.type(line);
    EXPECT_EQ(basic.type("RUN"), "AB\nREADY\n>");
}

// Strings of variables and array elements, one shared by two, survive each collection.
TEST(Interpreter, CollectsTheGarbageOfTheStringSpace) {
    FlatBasic basic;
    // The four elements take two bytes each of the 30 that CLEAR gives, and U$ has the value of
    // S$(2).
    basic.type("CLEAR 30:DIM S$(3):FOR I=0 TO 3:S$(I)=CHR$(65+I)+\"-\":NEXT:U$=S$(2)");
    // Fifty results of three bytes are 150 bytes, five times the space, so the loop ends without
    // ?OS only if strings are collected on the way.
    EXPECT_EQ(basic.type("FOR J=1 TO 50:T$=S$(J AND 3)+\"X\":NEXT"), "READY\n>");
    // The last J is 50, and 50 AND 3 is 2, so T$ is "C-" with an "X". The neighbours and U$ must
    // come through unchanged although collection may have moved them.
    EXPECT_EQ(basic.type("PRINT S$(0);S$(1);S$(2);S$(3);T$;U$"), "A-B-C-D-C-XC-\nREADY\n>");
}

TEST(Interpreter, SetsAndResetsPointsInBothModes) {
    FlatBasic basic;
    const auto byte = [&](uint16_t address) { return static_cast<int>(basic.memory[address]); };
    EXPECT_EQ(basic.type("SET(0,0):COLOR 3:SET(3,1):PRINT POINT(3,1);POINT(2,1)"), "-1  0 \nREADY\n>");
    // A text cell holds two by two points. Point (0,0) is bit 3, so colour 1 gives 0x80 + 8. Point
    // (3,1) is the lower right one of the second cell, bit 0, and colour 3 adds 2 * 16: 0x80 +
    // 0x20 + 1 = 0xA1.
    EXPECT_EQ(byte(0x7000), 0x88);
    EXPECT_EQ(byte(0x7001), 0xA1);
    EXPECT_EQ(basic.type("RESET(3,1):PRINT POINT(3,1):SET(64,0)"), " 0 \n?FC ERROR\nREADY\n>");
    // RESET clears the point's bit and leaves the colour in the cell, so 0xA1 becomes 0xA0. In
    // this mode x ends at 63, hence the error for SET(64,0).
    EXPECT_EQ(byte(0x7001), 0xA0);
    EXPECT_EQ(basic.type("MODE(1):COLOR 2,1:SET(5,2):SET(127,63):PRINT POINT(5,2);POINT(4,2)"),
              " 2  1 \nREADY\n>");
    EXPECT_EQ(byte(0x6800), 0x18) << "graphics and the colour set on the latch";
    EXPECT_EQ(byte(0x783B), 0x18) << "and in the ROM's copy";
    // In MODE(1) a byte holds four points of two bits, leftmost highest, and a row is 32 bytes.
    // Point (5,2) is at 2 * 32 + 1 = 0x41, second pair; colour 2 is stored as 1, giving 0x10.
    // Point (127,63) is the last pair of byte 63 * 32 + 31 = 0x7FF. An untouched point reads as
    // colour 1.
    EXPECT_EQ(byte(0x7041), 0x10);
    EXPECT_EQ(byte(0x77FF), 0x01);
    // Going back to MODE(0) clears the screen, which is the '|' in the transcript.
    EXPECT_EQ(basic.type("COLOR ,0:MODE(0)"), "|READY\n>");
    EXPECT_EQ(byte(0x783B), 0x00);
    EXPECT_EQ(basic.type("COLOR 9"), "?FC ERROR\nREADY\n>");
}

TEST(Interpreter, InkeyGivesTheKeyPressedSinceTheLastCall) {
    FlatBasic basic;
    basic.keys = "AB";
    // The third INKEY$ finds no key left and gives an empty string rather than waiting, so its
    // length is 0.
    EXPECT_EQ(basic.type("PRINT INKEY$;INKEY$;LEN(INKEY$)"), "AB 0 \nREADY\n>");
}

TEST(Interpreter, ReachesThePortsAndThePrinter) {
    FlatBasic basic;
    EXPECT_EQ(basic.type("OUT 32,7:PRINT INP(32)+1"), " 8 \nREADY\n>");
    EXPECT_EQ(basic.ports[32], 7);
    basic.type("10 LPRINT \"A\",1;TAB(20);\"B\"");
    EXPECT_EQ(basic.type("RUN"), "READY\n>") << "nothing on the screen";
    EXPECT_EQ(basic.type("LLIST"), "READY\n>");
    // The comma pads to column 16 and " 1 " fills 16 to 18, so TAB(20) adds one space before the
    // B. The printer callback counts no columns, so this spacing comes from the interpreter. LLIST
    // adds the second line.
    EXPECT_EQ(basic.printed, "A                1  B\n10 LPRINT \"A\",1;TAB(20);\"B\"\n");
    // A null printerOut is allowed and means that no printer is attached.
    basic.machine.printerOut = nullptr;
    EXPECT_EQ(basic.type("LPRINT \"NOWHERE\""), "READY\n>") << "without a printer the text is dropped";
}

// SOUND's notes go to the speaker and take their time on the machine's clock.
TEST(Interpreter, SoundPlaysItsNotesInTheirTime) {
    FlatBasic basic;
    basic.cycles = 0;
    EXPECT_EQ(basic.type("SOUND 22,2;0,1;1,9"), "READY\n>");
    // Each pair is a pitch in hundredths of a hertz and a length: 44000 is 440 Hz, and the pitch 0
    // is a rest that still takes its time. The lengths 2, 1 and 9 make 12 units, 10,738,632
    // T-states or about 150 frames, well within the limit of type().
    const std::vector<std::pair<int32_t, int32_t>> wanted = {
        {44000, 2 * 894886}, {0, 894886}, {13081, 9 * 894886}};
    EXPECT_EQ(basic.notes, wanted);
    EXPECT_GE(basic.cycles, 12 * 894886);
    EXPECT_LT(basic.cycles, 12 * 894886 + FRAME_CYCLES) << "waited out a frame at a time";
    EXPECT_EQ(basic.type("SOUND 32,1"), "?FC ERROR\nREADY\n>");
    EXPECT_EQ(basic.type("SOUND 1,0"), "?FC ERROR\nREADY\n>");
}

TEST(Interpreter, BreakStopsAProgramAndContGoesOn) {
    FlatBasic basic;
    basic.type("10 I=I+1:GOTO 10");
    basic.type("20 INPUT A:PRINT A*2");
    // The program loops for ever, so type() would use up its frames and fail. The same steps are
    // done by hand here, with a single frame before the break.
    basic.screen.clear();
    basic.memory[CURSOR_COLUMN] = 0;
    const std::string run = "RUN";
    enterBasicLine(basic.machine, basic.record, {reinterpret_cast<const uint8_t*>(run.data()), run.size()});
    runBasic(basic.machine, basic.record, FRAME_CYCLES);
    breakBasic(basic.machine, basic.record);
    EXPECT_EQ(basic.screen, "BREAK IN 10\nREADY\n>");
    basic.type("10 I=1");
    EXPECT_EQ(basic.type("CONT"), "?CN ERROR\nREADY\n>");
    EXPECT_EQ(basic.type("RUN"), "? ");
    basic.screen.clear();
    breakBasic(basic.machine, basic.record);
    // The "? " left the cursor in column 2, so the break starts a new line first. The earlier
    // break came at column 0 and needed none.
    EXPECT_EQ(basic.screen, "\nBREAK IN 20\nREADY\n>");
    EXPECT_EQ(basic.type("CONT"), "? ") << "the INPUT asked again";
    EXPECT_EQ(basic.type("21"), " 42 \nREADY\n>");
    basic.screen.clear();
    breakBasic(basic.machine, basic.record);
    EXPECT_EQ(basic.screen, "") << "nothing to stop at the prompt";
}

TEST(Interpreter, InputAsksUntilItHasItsAnswers) {
    FlatBasic basic;
    basic.type("10 INPUT \"NAME\";N$:INPUT A,B:PRINT N$;A+B");
    EXPECT_EQ(basic.type("RUN"), "NAME? ");
    EXPECT_EQ(basic.record.phase, BasicPhase::WAITING_FOR_INPUT);
    // The quotes keep the comma inside the answer, so N$ takes all of it and the second INPUT asks
    // next.
    EXPECT_EQ(basic.type("\"SMITH, J\""), "? ");
    // A text where a number is wanted throws the answer away and the same INPUT asks from its
    // first variable again.
    EXPECT_EQ(basic.type("X"), "?REDO\n? ");
    EXPECT_EQ(basic.type("1.5"), "?? ");
    EXPECT_EQ(basic.type(" -4 , 9"), "?EXTRA IGNORED\nSMITH, J-2.5 \nREADY\n>");
    basic.type("10 INPUT A$,B$:PRINT A$;\"/\";B$");
    basic.type("RUN");
    // Without quotes, the spaces around each string are dropped.
    EXPECT_EQ(basic.type("  LEFT ,RIGHT  "), "LEFT/RIGHT\nREADY\n>");
}

TEST(Interpreter, KeepsItsStateInRamWhereTheBasicDoes) {
    FlatBasic basic;
    basic.type("10 PRINT");
    basic.type("A=3.5:B%=-2:C$=\"HI\"");
    const uint16_t program = BASIC_PROGRAM_START;
    // The line: link, number 10, the PRINT token, its 0; then the end marker.
    const std::vector<uint8_t> line(basic.memory.begin() + program, basic.memory.begin() + program + 8);
    // The link is 0x7AEF, low byte first, and points six bytes on from the line's start to the end
    // marker: two for the link, two for the number, the token and the closing 0.
    EXPECT_EQ(line, (std::vector<uint8_t>{0xEF, 0x7A, 10, 0, 0xB2, 0, 0, 0}));
    const uint16_t variables =
        basic.memory[VARIABLES_START_POINTER] | basic.memory[VARIABLES_START_POINTER + 1] << 8;
    EXPECT_EQ(variables, program + 8);
    // A single, an integer and a string: type, name (second character first), value.
    const std::vector<uint8_t> stored(basic.memory.begin() + variables,
                                      basic.memory.begin() + variables + 18);
    // The last two of the 18 bytes are the string's address. The single takes 7 bytes, the integer
    // 5 and the string 6: three for type and name, then its length and address.
    const uint16_t string = stored[16] | stored[17] << 8;
    // The type byte is also the size of the value: 4, 2 or 3. In 3.5 the exponent 0x82 means 2 to
    // the power 2, and 0x60 with its hidden top bit set is 0xE0, or 0.875; 0.875 * 4 = 3.5. The
    // integer -2 is 0xFFFE, low byte first.
    EXPECT_EQ(stored,
              (std::vector<uint8_t>{4, 0, 'A', 0x00, 0x00, 0x60, 0x82, 2, 0, 'B', 0xFE, 0xFF, 3, 0, 'C', 2,
                                    static_cast<uint8_t>(string & 0xFF), static_cast<uint8_t>(string >> 8)}));
    // The string typed in was copied into the string space, at the top of memory.
    EXPECT_EQ(string, 0xFFFE);
    EXPECT_EQ(basic.memory[0xFFFE], 'H');
    EXPECT_EQ(basic.type("PRINT PEEK(30969)+PEEK(30970)*256"),
              " " + std::to_string(variables) + " \nREADY\n>");
    // An array after the simple variables: type, name, the offset to the next, its dimensions and
    // their sizes, the elements.
    basic.type("DIM Q%(2):Q%(1)=-1");
    const uint16_t arrays = basic.memory[ARRAYS_START_POINTER] | basic.memory[ARRAYS_START_POINTER + 1] << 8;
    const std::vector<uint8_t> array(basic.memory.begin() + arrays, basic.memory.begin() + arrays + 14);
    // The offset 9 counts from just after itself: one byte for the number of dimensions, two for
    // the size and six for three integers. The size is 3 because DIM Q%(2) has the elements 0 to
    // 2; the -1 is the middle one.
    EXPECT_EQ(array, (std::vector<uint8_t>{2, 0, 'Q', 9, 0, 1, 3, 0, 0, 0, 0xFF, 0xFF, 0, 0}));
}

// The real BASIC programs run to their first screens: what each shows, in order, and whether it
// then waits for a line or runs on (a key-scanning loop).
TEST(Interpreter, RealProgramsRunToTheirFirstScreens) {
    const std::filesystem::path folder = FIXTURE_DIR;
    // Without the folder of program files the test is skipped and not failed, so the other tests
    // can run without them.
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no real program files at " << folder;
    struct Case {
        const char* file;
        std::vector<std::string> shown;
        BasicPhase phase;
    };
    const Case cases[] = {
        {"basic_tone_generator.vz", {"|@8:", "ON INTERVAL ? "}, BasicPhase::WAITING_FOR_INPUT},
        {"basic_hexutils.vz",
         {"VZ-200", "HEX UTILITIES", "BY JIM ROWE", "1 - HEX TO DECIMAL", "5 - HEX MEMORY SCAN",
          "WHICH DO YOU WANT? (1-5):"},
         BasicPhase::RUNNING},
        {"basic_musicwriter.vz",
         {"BY", "WRITE", "PAGE O.K. (DURING WRITE)", "INSTRUCTIONS", "PLAY"},
         BasicPhase::RUNNING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        FlatBasic basic;
        std::ifstream in(folder / c.file, std::ios::binary);
        const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        // The first 24 bytes are left out of the copy below, so the file must be longer than that.
        // A file that cannot be opened reads as empty and fails here too.
        ASSERT_GT(file.size(), 24u);
        // The program goes straight into memory as stored bytes, without line entry, so its links
        // must already fit the address BASIC_PROGRAM_START.
        std::copy(file.begin() + 24, file.end(), basic.memory.begin() + BASIC_PROGRAM_START);
        basic.screen.clear();
        const std::string run = "RUN";
        // type() will not do here: it stops after 500 frames and fails if the program still runs,
        // which is the right outcome for those that scan the keys in a loop.
        enterBasicLine(basic.machine, basic.record,
                       {reinterpret_cast<const uint8_t*>(run.data()), run.size()});
        // A minute of the machine's time: the music writer plays its tune first.
        for (int frame = 0; frame < 3000 && basic.record.phase == BasicPhase::RUNNING; ++frame)
            runBasic(basic.machine, basic.record, FRAME_CYCLES);
        std::size_t at = 0;
        for (const std::string& text : c.shown) {
            // Each search starts where the last match ended, so the texts must appear in the order
            // given, with anything in between.
            const std::size_t found = basic.screen.find(text, at);
            ASSERT_NE(found, std::string::npos) << "no " << text << " after " << basic.screen.substr(0, at);
            at = found + text.size();
        }
        EXPECT_EQ(basic.record.phase, c.phase) << basic.screen.substr(0, 400);
    }
}

// An empty FOR/NEXT pass costs about 3,500 T-states, as the real BASIC's did: within half and twice that.
TEST(Interpreter, AnEmptyForNextPassTakesTheRealBasicsTime) {
    FlatBasic basic;
    basic.cycles = 0;
    basic.type("FOR I=1 TO 1000:NEXT");
    // What entering the line and showing the prompt cost is spread over the 1000 passes and hardly
    // shows. The bounds allow 1,750 to 7,000 T-states a pass; even the upper one is about 98
    // frames in all, so type() does not cut the loop short.
    const int64_t perPass = basic.cycles / 1000;
    EXPECT_GE(perPass, 3500 / 2);
    EXPECT_LE(perPass, 3500 * 2);
}

} // namespace
