; The RAM the open ROM uses: the VZ ROM's communication region (7800h-7AE8h), where programs
; written for the VZ system ROM expect its documented cells, and the monitor's own variables,
; placed in cells of that region that the documented interface leaves to the ROM, so that VZ
; programs loaded at their usual addresses leave them alone.

VRAM        equ 7000h           ; text screen, 512 codes
VRAM_END    equ 7200h
LATCH       equ 6800h           ; output latch (write only)

; The documented cells of the communication region.
COMM_START  equ 7800h
RST_VECTORS equ 7800h           ; seven 3-byte RAM vectors of the RST instructions
RST_VECTOR_COUNT equ 7
LATCH_COPY  equ 783Bh           ; the last value written to the latch, for programs to read
INT_HOOK    equ 787Dh           ; 3 bytes the frame interrupt calls: RET, or a program's JP
USR_ADDRESS equ 788Eh           ; 2 bytes: the USR machine-code routine
OUTPUT_DEVICE equ 789Ch         ; 0 screen, 1 printer, -1 cassette
BASIC_START equ 78A4h           ; 2 bytes: start of the BASIC program
CURSOR_COLUMN equ 78A6h         ; column of the cursor, 0-31
MEMORY_TOP  equ 78B1h           ; 2 bytes: the highest address BASIC may use
BASIC_END   equ 78F9h           ; 2 bytes: end of the BASIC program, start of the variables
ARRAYS_START equ 78FBh          ; 2 bytes: start of the array variables
LINE_INPUT  equ 79E8h           ; BASIC's 64-byte line input buffer
PROGRAM_AREA equ 7AE9h          ; first byte of the BASIC program area, just past the region

; The monitor's variables, in 7815h-783Ah between the RST vectors and the latch copy.
frames      equ 7815h           ; counted up by every frame interrupt
cursor      equ 7816h           ; 2 bytes: screen address of the cursor
cursorCode  equ 7818h           ; code under the cursor while it is shown
cursorShown equ 7819h           ; 1 while the cursor is drawn
blinkCount  equ 781Ah           ; frames left until the cursor changes
lastScan    equ 781Bh           ; key found by the previous scan, 0FFh for none
heldKey     equ 781Ch           ; key accepted and still down, 0FFh for none
repeatCount equ 781Dh           ; frames until the held key repeats
freshPress  equ 781Eh           ; 1 when the last key event was a new press, 0 a repeat
dumpAddress equ 781Fh           ; 2 bytes: where M without an address goes on
lineLength  equ 7821h
grCount     equ 7822h           ; frames left until the GR demo changes colour set
frameSeen   equ 7823h           ; frame count when waitFrame began
pressScan   equ 7824h           ; key seen by the last call of the scan-once routine
tapeThreshold equ 7825h         ; cassette cycles of at most this many passes are short
tapeKeysUp  equ 7826h           ; 1 once LOAD has seen every key up: a key then breaks off
tapeSp      equ 7827h           ; 2 bytes: the stack of the tape command, for a break
tapeType    equ 7829h
tapeStart   equ 782Ah           ; 2 bytes
tapeEnd     equ 782Ch           ; 2 bytes, exclusive
tapeSum     equ 782Eh           ; 2 bytes: the checksum so far
tapeHigh    equ 7830h           ; latch values for the cassette output's two levels
tapeLow     equ 7831h
tapeInverted equ 7832h          ; CASSETTE_BIT when the recording plays upside down, else 0
MONITOR_VARS_END equ 7833h
lineBuffer  equ LINE_INPUT      ; LINE_MAX characters and a 0
tapeName    equ LINE_INPUT + 32 ; the name of the record being loaded, and a 0

STACK_TOP   equ 7AE0h

; The text screen while the GR demo shows graphics, above the memory that BASIC is given.
savedText   equ 0FE00h
