; Pelmo open boot ROM: Pelmo's open BASIC and a small monitor, which run when the VZ system ROM
; is not at hand, and the VZ system ROM's documented interface for machine-code programs.
;
; The 16 KB are laid out like this:
;   - at each documented entry point of the VZ system ROM, a jump to the open ROM's version of
;     that routine (the table below);
;   - the open ROM's own code in one compact band, CODE_BAND to 28A6h, inside the BASIC
;     interpreter's statement code of the VZ ROM, which machine-code programs do not call;
;   - every other byte is TRAP_BYTE, RST 30h. A program that jumps or calls to any of those
;     addresses lands on it; the RST pushes the address after it, so the handler at 30h knows
;     which VZ ROM routine the program wanted, tells the host through the trap opcode, and
;     stops the program with a message naming the address.
;
; The monitor runs in interrupt mode 1. The frame interrupt (50 Hz) calls the RAM hook at
; 787Dh and counts frames; everything else runs in the foreground, paced by that count: while
; it waits for a key the monitor scans the keyboard matrix and blinks the cursor once per
; frame. The foreground waits for a frame by polling the count, not by HALT, so a program that
; the host loads over the waiting monitor takes over a running processor. Nothing touches the
; screen or the latch while a program runs, unless the program calls a ROM routine.
;
; Screen: text mode, 32 x 16 cells at 7000h. The monitor keeps text in ASCII and stores the
; video chip's codes: 40h-5Fh (@ A-Z [ \ ] ^ _) become 0-31, 20h-3Fh stay 32-63, and code
; + 40h shows the same character inverted, which is the cursor.
;
; Power-on starts the open BASIC (basic.asm); its statement SYSTEM leaves for the monitor, whose
; command BASIC goes back. The monitor's commands, typed after the prompt and run on RETURN:
;   HELP        list the commands
;   CLS         clear the screen
;   GR          graphics demo of the four colours, changing colour set every two seconds;
;               any key returns to the text screen
;   M [ADDR]    hex dump of 64 bytes; without ADDR the dump continues where the last ended
;   G ADDR      call the code at ADDR; a RET comes back to the monitor
;   LOAD        read the next record from the cassette (tape.asm)
;   SAVE S E N  write memory from S up to E (exclusive) to the cassette as program N
;   BASIC       back to the BASIC
; Anything else answers "?".

        include ram_map.asm

TRAP_BYTE   equ 0F7h            ; RST 30h
TRAP_VECTOR equ 0030h
CODE_BAND   equ 1C00h

; The VZ ROM's entry points (the register conventions are given beside each routine).
SCAN_KEY_AT equ 002Bh
WAIT_KEY_AT equ 0049h
DELAY_AT    equ 0060h
CLS_AT      equ 01C9h
PRINT_AT    equ 033Ah
READY_AT    equ 1A19h
STRING_AT   equ 28A7h
SCAN_KEY2_AT equ 2EF4h
BEEP_AT     equ 3450h
TONE_AT     equ 345Ch

        org 0
        jp reset                ; 0000h: power-on and a program's jump to 0 restart alike
        ds SCAN_KEY_AT - $, TRAP_BYTE
        jp scanKeyOnce
        ds TRAP_VECTOR - $, TRAP_BYTE
        jp trapCaught
        ds 0038h - $, TRAP_BYTE
        jp frameInterrupt
        ds WAIT_KEY_AT - $, TRAP_BYTE
        jp waitKeyCharacter
        ds DELAY_AT - $, TRAP_BYTE
        jp delay
        ds CLS_AT - $, TRAP_BYTE
        jp clearScreenRoutine
        ds PRINT_AT - $, TRAP_BYTE
        jp printChar
        ds READY_AT - $, TRAP_BYTE
        jp commandLevel

        ds CODE_BAND - $, TRAP_BYTE
        include basic.asm
        if basicService != CODE_BAND || basicResume != CODE_BAND + 3
        .error The BASIC's service trap and resume must open the code band
        endif
        include monitor.asm
        include keyboard.asm
        include screen.asm
        include vz_routines.asm
        include tape.asm
        include texts.asm
        if $ > STRING_AT
        .error The open ROM's code band has grown into the entry point at 28A7h
        endif

        ds STRING_AT - $, TRAP_BYTE
        jp printString
        ds SCAN_KEY2_AT - $, TRAP_BYTE
        jp scanKeyOnce
        ds BEEP_AT - $, TRAP_BYTE
        jp beep
        ds TONE_AT - $, TRAP_BYTE
        jp tone
        ds 4000h - $, TRAP_BYTE

        include image_end.asm
