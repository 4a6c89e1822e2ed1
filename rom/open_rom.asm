; Pelmo open boot ROM: a small monitor that runs when the VZ system ROM is not at hand.
;
; It runs in interrupt mode 1. The frame interrupt (50 Hz) only counts frames; everything else
; runs in the foreground, paced by that count: once per frame the monitor scans the keyboard
; matrix, blinks the cursor and, in the GR demo, counts towards the next colour-set change.
; The foreground waits for a frame by polling the count, not by HALT, so a program that the
; host loads over the waiting monitor takes over a running processor.
;
; Screen: text mode, 32 x 16 cells at 7000h. The monitor keeps text in ASCII and stores the
; video chip's codes: 40h-5Fh (@ A-Z [ \ ] ^ _) become 0-31, 20h-3Fh stay 32-63, and code
; + 40h shows the same character inverted, which is the cursor.
;
; Commands, typed after the prompt and run on RETURN:
;   HELP        list the commands
;   CLS         clear the screen
;   GR          graphics demo of the four colours, changing colour set every two seconds;
;               any key returns to the text screen
;   M [ADDR]    hex dump of 64 bytes; without ADDR the dump continues where the last ended
;   G ADDR      call the code at ADDR; a RET comes back to the monitor
; Anything else answers "?".

VRAM        equ 7000h           ; text screen, 512 codes
VRAM_END    equ 7200h
LATCH       equ 6800h           ; output latch (write)
LATCH_GR    equ 08h             ; graphics mode
LATCH_CSET  equ 10h             ; colour set 1
ROW_SHIFT   equ 68FBh           ; keyboard address that selects row 2 only (SHIFT at bit 2)
ROW_CTRL    equ 68FDh           ; keyboard address that selects row 1 only (CTRL at bit 2)
KEY_M       equ 37              ; matrix index (row * 8 + bit) of M: CTRL+M is rubout

SPACE_CODE  equ 32              ; video code of a blank cell
LINE_MAX    equ 30              ; characters after the prompt, so the line never wraps
DUMP_LINES  equ 8
BLINK_FRAMES equ 16             ; cursor on or off this long
REPEAT_DELAY equ 25             ; frames a key is held before it repeats
REPEAT_RATE equ 4               ; frames between repeats
GR_FRAMES   equ 100             ; frames per colour set in the GR demo

CR          equ 13
RUBOUT      equ 8

; Monitor variables, in the RAM the VZ system ROM keeps for itself, so that VZ programs
; loaded at their usual addresses leave them alone.
frames      equ 7800h           ; counted up by every frame interrupt
cursor      equ 7801h           ; 2 bytes: screen address of the cursor
cursorCode  equ 7803h           ; code under the cursor while it is shown
cursorShown equ 7804h           ; 1 while the cursor is drawn
blinkCount  equ 7805h           ; frames left until the cursor changes
lastScan    equ 7806h           ; key found by the previous scan, 0FFh for none
heldKey     equ 7807h           ; key accepted and still down, 0FFh for none
repeatCount equ 7808h           ; frames until the held key repeats
freshPress  equ 7809h           ; 1 when the last key event was a new press, 0 a repeat
dumpAddress equ 780Ah           ; 2 bytes: where M without an address goes on
lineLength  equ 780Ch
latchCopy   equ 780Dh           ; the latch cannot be read back
grCount     equ 780Eh           ; frames left until the GR demo changes colour set
frameSeen   equ 780Fh           ; frame count when waitFrame began
lineBuffer  equ 7810h           ; LINE_MAX characters and a 0
VARS_SIZE   equ 30h
savedText   equ 7840h           ; 512 bytes: the text screen during the GR demo
STACK_TOP   equ 7AE0h

        org 0
reset:  di
        ld sp, STACK_TOP
        im 1
        jp start

        ds 38h - $, 0FFh
frameInterrupt:                 ; 38h: the 50 Hz frame interrupt
        push hl
        ld hl, frames
        inc (hl)
        pop hl
        ei
        ret

        ds 66h - $, 0FFh
nmi:    retn                    ; 66h: nothing raises it on this machine

start:  xor a
        ld (LATCH), a
        ld hl, frames           ; clear the variables
        ld b, VARS_SIZE
clearVars:
        ld (hl), a
        inc hl
        djnz clearVars
        dec a
        ld (lastScan), a
        ld (heldKey), a
        ld a, BLINK_FRAMES
        ld (blinkCount), a
        call clearScreen
        ld hl, banner
        call putString
        ei

monitor:
        call freshLine
        ld a, '>'
        call putChar
        call getLine
        call execute
        jr monitor

; ---------------------------------------------------------------- command line

; Reads a line into lineBuffer, echoing it; RUBOUT removes the last character. Ends on RETURN
; with the line 0-terminated and the cursor on the next screen line.
getLine:
        xor a
        ld (lineLength), a
getLineKey:
        call showCursor
        call getKey
        cp CR
        jr z, getLineDone
        cp RUBOUT
        jr z, getLineRubout
        ld c, a
        ld a, (lineLength)
        cp LINE_MAX
        jr nc, getLineKey       ; line full: ignore the key
        ld e, a
        ld d, 0
        ld hl, lineBuffer
        add hl, de
        ld (hl), c
        inc a
        ld (lineLength), a
        ld a, c
        call putChar
        jr getLineKey
getLineRubout:
        ld a, (lineLength)
        or a
        jr z, getLineKey
        dec a
        ld (lineLength), a
        call hideCursor
        ld hl, (cursor)
        dec hl
        ld (hl), SPACE_CODE
        ld (cursor), hl
        jr getLineKey
getLineDone:
        ld a, (lineLength)
        ld e, a
        ld d, 0
        ld hl, lineBuffer
        add hl, de
        ld (hl), 0
        ld a, CR
        jp putChar

; Runs the command in lineBuffer. Each command is entered with DE just past its name and
; returns to the monitor loop. Names are tried in table order, so GR comes before G; an
; address may follow M or G without a space (MA000), and a command without arguments refuses
; anything after its name.
execute:
        ld de, lineBuffer
        call skipSpaces
        ld a, (de)
        or a
        ret z                   ; empty line
        ld hl, commands
executeTry:
        ld a, (hl)
        or a
        jr z, badCommand
        push de
executeCompare:
        ld a, (hl)
        or a
        jr z, executeNameEnd
        ld a, (de)
        cp (hl)
        jr nz, executeSkip
        inc hl
        inc de
        jr executeCompare
executeNameEnd:                 ; the rest of the line is the command's to check
        pop af                  ; drop the saved line pointer
        inc hl
        ld a, (hl)
        inc hl
        ld h, (hl)
        ld l, a
        jp (hl)
executeSkip:
        ld a, (hl)
        inc hl
        or a
        jr nz, executeSkip
        inc hl                  ; past the handler address
        inc hl
        pop de
        jr executeTry

badCommand:
        ld hl, questionText
        jp putString

commands:
        db "HELP", 0
        dw commandHelp
        db "CLS", 0
        dw commandCls
        db "GR", 0
        dw commandGr
        db "M", 0
        dw commandDump
        db "G", 0
        dw commandGo
        db 0

commandHelp:
        call lineEnds
        jr nz, badCommand
        ld hl, helpText
        jp putString

commandCls:
        call lineEnds
        jr nz, badCommand
        jp clearScreen

commandDump:
        call getAddress
        jr c, badCommand
        jr nz, dumpFrom
        ld hl, (dumpAddress)
dumpFrom:
        ld c, DUMP_LINES
dumpLine:
        call putHexWord
        ld b, 8
dumpByte:
        ld a, ' '
        call putChar
        ld a, (hl)
        call putHexByte
        inc hl
        djnz dumpByte
        ld a, CR
        call putChar
        dec c
        jr nz, dumpLine
        ld (dumpAddress), hl
        ret

commandGo:
        call getAddress
        jr c, badCommand
        jr z, badCommand
        call callHl
        ; Back from the program: text mode, the monitor's interrupts, the cursor on screen.
        di
        im 1
        xor a
        ld (LATCH), a
        ld (latchCopy), a
        ld (cursorShown), a
        ld a, (cursor + 1)
        and 0FEh
        cp VRAM / 256
        jr z, goCursorOk
        ld hl, VRAM_END - 32
        ld (cursor), hl
goCursorOk:
        ei
        ret
callHl: jp (hl)

; The GR demo: bars of the four colours over the top half and a staircase of blocks in all
; four over the bottom half, shown in colour set 0 and colour set 1 in turn. A newly pressed
; key ends it; the RETURN that started it, still held, does not.
commandGr:
        call lineEnds
        jp nz, badCommand
        ld hl, VRAM
        ld de, savedText
        ld bc, VRAM_END - VRAM
        ldir
        ld a, LATCH_GR          ; drawing takes more than a frame: show it as graphics at once
        ld (latchCopy), a
        ld (LATCH), a
        ld hl, VRAM
        ld c, 32                ; rows of vertical bars
grBarRow:
        ld b, 4
        ld a, 0
grBar:  push bc
        ld b, 8
grBarByte:
        ld (hl), a
        inc hl
        djnz grBarByte
        pop bc
        add a, 55h              ; next colour: 00h, 55h, 0AAh, 0FFh
        djnz grBar
        dec c
        jr nz, grBarRow
        ld d, 0                 ; band: 8 rows of blocks 16 points wide
grBand: ld b, 8
grRow:  ld e, 0                 ; byte in the row
grCell: ld a, e
        rrca
        rrca
        add a, d
        and 3                   ; colour (byte / 4 + band) mod 4
        ld c, a
        rlca
        rlca
        or c
        ld c, a
        rlca
        rlca
        rlca
        rlca
        or c                    ; in all four points of the byte
        ld (hl), a
        inc hl
        inc e
        bit 5, e
        jr z, grCell
        djnz grRow
        inc d
        bit 2, d
        jr z, grBand
        ld a, GR_FRAMES
        ld (grCount), a
grWait: call waitFrame
        ld hl, grCount
        dec (hl)
        jr nz, grKey
        ld (hl), GR_FRAMES
        ld a, (latchCopy)
        xor LATCH_CSET
        ld (latchCopy), a
        ld (LATCH), a
grKey:  call keyEvent
        jr z, grWait
        ld a, (freshPress)
        or a
        jr z, grWait
        xor a
        ld (latchCopy), a
        ld (LATCH), a
        ld hl, savedText
        ld de, VRAM
        ld bc, VRAM_END - VRAM
        ldir
        ret

; ---------------------------------------------------------------- parsing

; Moves DE past spaces.
skipSpaces:
        ld a, (de)
        cp ' '
        ret nz
        inc de
        jr skipSpaces

; Z when only spaces are left on the line.
lineEnds:
        call skipSpaces
        ld a, (de)
        or a
        ret

; Reads an optional hexadecimal address of up to four digits that must end the line.
; Carry: malformed. Otherwise Z: no address given; NZ: the address is in HL.
getAddress:
        call skipSpaces
        ld a, (de)
        or a
        ret z
        ld hl, 0
        ld b, 0                 ; digits read
getAddressDigit:
        ld a, (de)
        call hexValue
        jr c, getAddressEnd
        ld c, a
        ld a, b
        cp 4
        jr z, getAddressBad     ; a fifth digit
        inc b
        add hl, hl
        add hl, hl
        add hl, hl
        add hl, hl
        ld a, c
        or l
        ld l, a
        inc de
        jr getAddressDigit
getAddressEnd:
        ld a, b
        or a
        jr z, getAddressBad
        call lineEnds
        jr nz, getAddressBad
        inc a                   ; A was 0: NZ, no carry
        ret
getAddressBad:
        scf
        ret

; Value of the hex digit in A; carry when A is not one.
hexValue:
        sub '0'
        ret c
        cp 10
        jr c, hexValueOk
        sub 'A' - '0'
        ret c
        cp 6
        jr nc, hexValueBad
        add a, 10
hexValueOk:
        or a
        ret
hexValueBad:
        scf
        ret

; ---------------------------------------------------------------- keyboard

; Waits for the next frame interrupt. This is where the monitor idles, so it is where a
; program loaded by the host takes over, and where that program's RET comes back to: the loop
; therefore keeps nothing in registers and enables interrupts on every pass (the host loads
; between frames, after the interrupt was accepted but before its handler ran).
waitFrame:
        ld a, (frames)
        ld (frameSeen), a
waitFrameLoop:
        ei
        ld a, (frameSeen)
        ld hl, frames
        cp (hl)
        jr z, waitFrameLoop
        ret

; Waits for a typed character, blinking the cursor; returns it in A.
getKey: call waitFrame
        ld hl, blinkCount
        dec (hl)
        jr nz, getKeyScan
        ld (hl), BLINK_FRAMES
        ld a, (cursorShown)
        or a
        jr z, getKeyShow
        call hideCursor
        jr getKeyScan
getKeyShow:
        call showCursor
getKeyScan:
        call keyEvent
        jr z, getKey
        ret

; Called once per frame. A key counts when two scans in a row agree (debounce); a new key
; gives one character at once, a held one repeats after REPEAT_DELAY frames every REPEAT_RATE
; frames. Returns NZ with the character in A and freshPress set for a new press, cleared for
; a repeat; Z when there is nothing this frame.
keyEvent:
        call scanMatrix
        ld hl, lastScan
        cp (hl)
        ld (hl), a
        jr nz, keyEventNone     ; not stable yet
        ld hl, heldKey
        cp (hl)
        jr z, keyEventHeld
        ld (hl), a
        inc a
        jr z, keyEventNone      ; all keys released
        ld a, REPEAT_DELAY
        ld (repeatCount), a
        ld a, 1
        ld (freshPress), a
        jr keyEventChar
keyEventHeld:
        inc a
        jr z, keyEventNone
        ld hl, repeatCount
        dec (hl)
        jr nz, keyEventNone
        ld (hl), REPEAT_RATE
        xor a
        ld (freshPress), a
keyEventChar:
        ld a, BLINK_FRAMES      ; typing restarts the blink with the cursor on
        ld (blinkCount), a
        ld a, (heldKey)
        jp keyCharacter
keyEventNone:
        xor a
        ret

; Returns in A the matrix index (row * 8 + bit) of the first key down in scan order, SHIFT
; and CTRL not counted, or 0FFh when none is down. Positions without a key read as down
; (their bits stay 0), so bit 2 of rows 0, 3 and 4 is left out as well.
scanMatrix:
        ld hl, 68FEh            ; A0 low: row 0
        ld d, 0                 ; index of bit 0 of the row
        ld b, 8
scanRow:
        ld a, (hl)
        cpl
        and 3Fh
        ld c, a
        ld a, d
        cp 5 * 8                ; bit 2 of rows 0-4 is CTRL, SHIFT or no key at all
        jr nc, scanTest
        res 2, c
scanTest:
        ld a, c
        or a
        jr nz, scanFound
        ld a, d
        add a, 8
        ld d, a
        rlc l                   ; next row
        djnz scanRow
        ld a, 0FFh
        ret
scanFound:
        ld a, d
scanBit:
        rr c
        ret c
        inc a
        jr scanBit

; Character for matrix index A with the SHIFT and CTRL keys as they are now; NZ with the
; character in A, or Z when the key types nothing (CTRL with anything but M).
keyCharacter:
        ld e, a
        ld d, 0
        ld a, (ROW_CTRL)
        bit 2, a
        jr nz, keyUnmodified
        ld a, e
        cp KEY_M
        ld a, RUBOUT
        jr z, keyFound
        xor a
        ret
keyUnmodified:
        ld hl, plainKeys
        ld a, (ROW_SHIFT)
        bit 2, a
        jr nz, keyLookup
        ld hl, shiftedKeys
keyLookup:
        add hl, de
        ld a, (hl)
keyFound:
        or a
        ret

; The characters of the matrix positions, row by row from bit 0; 0 where there is no key.
plainKeys:
        db "TW", 0, "EQR", 0, 0          ; row 0
        db "GS", 0, "DAF", 0, 0          ; row 1 (bit 2 CTRL)
        db "BX", 0, "CZV", 0, 0          ; row 2 (bit 2 SHIFT)
        db "52", 0, "314", 0, 0          ; row 3
        db "N.", 0, ", M", 0, 0          ; row 4
        db "69-807", 0, 0                ; row 5
        db "YO", CR, "IPU", 0, 0         ; row 6
        db "HL:K;J", 0, 0                ; row 7
shiftedKeys:
        db "TW", 0, "EQR", 0, 0
        db "GS", 0, "DAF", 0, 0
        db "BX", 0, "CZV", 0, 0
        db "%", 34, 0, "#!$", 0, 0
        db "^>", 0, "< \\", 0, 0
        db "&)=(@'", 0, 0
        db "Y[", CR, "I]U", 0, 0
        db "H?*/+J", 0, 0

; ---------------------------------------------------------------- screen

clearScreen:
        ld hl, VRAM
        ld (cursor), hl
        xor a
        ld (cursorShown), a
        ld bc, VRAM_END - VRAM
clearScreenLoop:
        ld (hl), SPACE_CODE
        inc hl
        dec bc
        ld a, b
        or c
        jr nz, clearScreenLoop
        ret

showCursor:
        ld a, (cursorShown)
        or a
        ret nz
        inc a
        ld (cursorShown), a
        push hl
        ld hl, (cursor)
        ld a, (hl)
        ld (cursorCode), a
        xor 40h
        ld (hl), a
        pop hl
        ret

hideCursor:
        ld a, (cursorShown)
        or a
        ret z
        xor a
        ld (cursorShown), a
        push hl
        ld hl, (cursor)
        ld a, (cursorCode)
        ld (hl), a
        pop hl
        ret

; Prints the 0-terminated text at HL.
putString:
        ld a, (hl)
        or a
        ret z
        call putChar
        inc hl
        jr putString

; Starts a new line unless the cursor is at the start of one.
freshLine:
        ld a, (cursor)
        and 1Fh
        ret z
        ld a, CR
        ; fall through

; Prints the ASCII character in A (CR: new line), scrolling at the bottom. Keeps BC, DE, HL.
putChar:
        push hl
        push af
        call hideCursor
        pop af
        ld hl, (cursor)
        cp CR
        jr z, putNewLine
        call videoCode
        ld (hl), a
        inc hl
        jr putCharMoved
putNewLine:
        ld a, l
        or 1Fh
        ld l, a
        inc hl
putCharMoved:
        ld a, h
        cp VRAM_END / 256
        call z, scrollUp
        ld (cursor), hl
        pop hl
        ret

; Moves the text up a line and blanks the bottom line; HL becomes its start.
scrollUp:
        push bc
        push de
        ld hl, VRAM + 32
        ld de, VRAM
        ld bc, VRAM_END - VRAM - 32
        ldir
        ld b, 32
scrollBlank:
        ld a, SPACE_CODE
        ld (de), a
        inc de
        djnz scrollBlank
        ld hl, VRAM_END - 32
        pop de
        pop bc
        ret

; Video code of the ASCII character in A; lower case shows as upper case, anything without a
; glyph as "?".
videoCode:
        cp 20h
        jr c, videoCodeNone
        cp 40h
        ret c                   ; space to "?" keep their value
        cp 60h
        jr c, videoCodeHigh
        cp 80h
        jr nc, videoCodeNone
        sub 20h                 ; lower case
videoCodeHigh:
        sub 40h
        ret
videoCodeNone:
        ld a, '?'
        ret

putHexWord:
        ld a, h
        call putHexByte
        ld a, l
putHexByte:
        push af
        rrca
        rrca
        rrca
        rrca
        call putHexDigit
        pop af
putHexDigit:
        and 0Fh
        add a, '0'
        cp '9' + 1
        jr c, putHexDigitOut
        add a, 'A' - '9' - 1
putHexDigitOut:
        jp putChar

; ---------------------------------------------------------------- texts

banner:
        db "PELMO OPEN ROM 1.0", CR
        db "THE VZ SYSTEM ROM (VZROM.V20)", CR
        db "WAS NOT FOUND. THIS SMALL", CR
        db "MONITOR RUNS IN ITS PLACE.", CR
        db "TYPE HELP FOR ITS COMMANDS.", CR, CR, 0

helpText:
        db "HELP      THIS LIST", CR
        db "CLS       CLEAR THE SCREEN", CR
        db "GR        GRAPHICS DEMO", CR
        db "M [ADDR]  SHOW 64 BYTES IN HEX", CR
        db "G ADDR    CALL CODE AT ADDR", CR
        db "ADDR IS 1-4 HEX DIGITS.", CR
        db "FILE/LOAD STARTS A PROGRAM.", CR, 0

questionText:
        db "?", CR, 0

        include image_end.asm
