; The monitor: power-on, the command line and its commands.

LATCH_GR    equ 08h             ; graphics mode
LATCH_CSET  equ 10h             ; colour set 1
LINE_MAX    equ 30              ; characters after the prompt, so the line never wraps
DUMP_LINES  equ 8
GR_FRAMES   equ 100             ; frames per colour set in the GR demo
RET_OPCODE  equ 0C9h

; Power-on: text mode, the communication region set up as the VZ ROM leaves it for an empty
; BASIC program, the banner, then the prompt.
reset:  di
        ld sp, STACK_TOP
        im 1
        xor a
        call writeLatch
        ld hl, COMM_START       ; clear the region, the monitor's variables with it
        ld de, COMM_START + 1
        ld bc, PROGRAM_AREA + 2 - COMM_START - 1
        ld (hl), a              ; up to and including the empty program's 0000h link
        ldir
        ld hl, RST_VECTORS      ; nothing in the open ROM jumps through them: a RET each
        ld b, RST_VECTOR_COUNT
resetVector:
        ld (hl), RET_OPCODE
        inc hl
        inc hl
        inc hl
        djnz resetVector
        ld a, RET_OPCODE
        ld (INT_HOOK), a
        ld hl, READY_AT         ; a USR call that was never set up ends the program
        ld (USR_ADDRESS), hl
        ld hl, PROGRAM_AREA
        ld (BASIC_START), hl
        inc hl
        inc hl
        ld (BASIC_END), hl
        ld (ARRAYS_START), hl
        ld hl, savedText - 1
        ld (MEMORY_TOP), hl
        ld a, 0FFh
        ld (lastScan), a
        ld (heldKey), a
        ld (pressScan), a
        ld a, BLINK_FRAMES
        ld (blinkCount), a
        call clearScreen
        jp basicStart

monitor:
        call freshLine
        ld a, '>'
        call putChar
        ld b, LINE_MAX
        call getLine
        call nc, execute
        jr monitor

; Puts the machine back in the monitor's hands after a program: text mode, interrupt mode 1,
; the cursor taken off the screen (where the program left it alone) and back on the text
; screen if it was moved off it.
takeBackMachine:
        di
        im 1
        xor a
        call writeLatch
        call hideCursor
        ld a, (cursor + 1)
        and 0FEh
        cp VRAM / 256
        jr z, takeBackCursorOk
        ld hl, VRAM_END - 32
        ld (cursor), hl
takeBackCursorOk:
        ei
        ret

; ---------------------------------------------------------------- command line

; Reads a line of at most B characters into lineBuffer, echoing it; RUBOUT removes the last
; character. Ends on RETURN with the line 0-terminated and the cursor on the next screen line;
; or on BREAK with the line empty and carry set, the cursor where it was.
getLine:
        xor a
        ld (lineLength), a
getLineKey:
        call showCursor
        push bc
        call getKey
        pop bc
        cp CR
        jr z, getLineDone
        cp BREAK_KEY
        jr z, getLineBreak
        cp RUBOUT
        jr z, getLineRubout
        ld c, a
        ld a, (lineLength)
        cp b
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
        ld a, DEL
        call putChar
        jr getLineKey
getLineBreak:                   ; the cursor stays: what BREAK prints starts a line of its own
        xor a
        ld (lineLength), a
        ld (lineBuffer), a
        scf
        ret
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
        db "LOAD", 0
        dw commandLoad
        db "SAVE", 0
        dw commandSave
        db "BASIC", 0
        dw commandBasic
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
        jp takeBackMachine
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
        call writeLatch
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
        ld a, (LATCH_COPY)
        xor LATCH_CSET
        call writeLatch
grKey:  call keyEvent
        jr z, grWait
        ld a, (freshPress)
        or a
        jr z, grWait
        xor a
        call writeLatch
        ld hl, savedText
        ld de, VRAM
        ld bc, VRAM_END - VRAM
        ldir
        ret

; Writes A to the latch and to its copy in the communication region, the copy first, so
; that the copy is never older than the latch.
writeLatch:
        ld (LATCH_COPY), a
        ld (LATCH), a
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
        call getHexWord
        ret c
        call lineEnds
        jr nz, getAddressBad
        inc a                   ; A was 0: NZ, no carry
        ret
getAddressBad:
        scf
        ret

; Reads one to four hexadecimal digits at DE into HL, leaving DE on the first character after
; them; carry when there is no digit or a fifth one.
getHexWord:
        ld hl, 0
        ld b, 0                 ; digits read
getHexDigit:
        ld a, (de)
        call hexValue
        jr c, getHexEnd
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
        jr getHexDigit
getHexEnd:
        ld a, b
        cp 1                    ; carry when no digit was read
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
