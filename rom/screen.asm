; The text screen: the cursor, the print routine with the VZ ROM's control codes, scrolling.

SPACE_CODE  equ 32              ; video code of a blank cell
INVERSE     equ 40h             ; code + 40h shows the character inverted: the cursor
CURSOR_LEFT equ 08h
CURSOR_RIGHT equ 09h
CURSOR_DOWN equ 0Ah
INSERT      equ 15h
CURSOR_UP   equ 1Bh
HOME        equ 1Ch
CLEAR       equ 1Fh
DEL         equ 7Fh             ; rubout: the cell left of the cursor is blanked

; 01C9h: clears the screen and puts the cursor at the top left; keeps all registers.
clearScreenRoutine:
        push af
        push bc
        push hl
        call clearScreen
        pop hl
        pop bc
        pop af
        ret

clearScreen:
        ld hl, VRAM
        ld (cursor), hl
        xor a
        ld (cursorShown), a
        ld (CURSOR_COLUMN), a
        ld bc, VRAM_END - VRAM
clearScreenLoop:
        ld (hl), SPACE_CODE
        inc hl
        dec bc
        ld a, b
        or c
        jr nz, clearScreenLoop
        ret

; Draws the cursor, in text mode only: in graphics mode the same bytes are points.
showCursor:
        ld a, (LATCH_COPY)
        and LATCH_GR
        ret nz
        ld a, (cursorShown)
        or a
        ret nz
        inc a
        ld (cursorShown), a
        push hl
        ld hl, (cursor)
        ld a, (hl)
        ld (cursorCode), a
        xor INVERSE
        ld (hl), a
        pop hl
        ret

; Takes the cursor off the screen. A program may have drawn over it since, so the cell gets
; its code back only while it still shows the cursor.
hideCursor:
        ld a, (cursorShown)
        or a
        ret z
        xor a
        ld (cursorShown), a
        push hl
        ld hl, (cursor)
        ld a, (cursorCode)
        xor INVERSE
        cp (hl)
        jr nz, hideCursorDone
        xor INVERSE
        ld (hl), a
hideCursorDone:
        pop hl
        ret

; 28A7h: prints the 0-terminated text at HL; keeps all registers.
printString:
        push af
        push hl
        call putString
        pop hl
        pop af
        ret

; Prints the 0-terminated text at HL, leaving HL on the 0.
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

; 033Ah: prints the character in A at the cursor and moves the cursor on, scrolling the text
; up at the bottom; keeps all registers. Control codes move the cursor and edit the screen
; (the table below); other codes under 20h print nothing. Lower case shows as upper case and
; codes from 80h on are the semigraphic blocks, stored as they are.
putChar:
printChar:
        push af
        push bc
        push de
        push hl
        ld c, a
        call hideCursor
        ld hl, (cursor)
        ld a, c
        cp DEL
        jr z, putRubout
        cp 20h
        jr c, putControl
        call videoCode
        ld (hl), a
        inc hl
putMoved:                       ; HL: the new cursor address, perhaps past the screen
        ld a, h
        cp VRAM_END / 256
        jr c, putStore
        call scrollUp
        ld de, -32
        add hl, de
putStore:
        ld (cursor), hl
        ld a, l
        and 1Fh
        ld (CURSOR_COLUMN), a
        pop hl
        pop de
        pop bc
        pop af
        ret
putControl:
        ld de, controlCodes
putControlFind:
        ld a, (de)
        or a
        jr z, putStore          ; not a control code of the screen: nothing to do
        inc de
        cp c
        jr z, putControlFound
        inc de
        inc de
        jr putControlFind
putControlFound:
        ex de, hl
        ld a, (hl)
        inc hl
        ld h, (hl)
        ld l, a
        ex de, hl
        push de
        ret                     ; to the handler, with HL the cursor address
putRubout:
        call cursorBack
        ld (hl), SPACE_CODE
        jr putStore
putLeft:
        call cursorBack
        jr putStore
putRight:
        inc hl
        jr putMoved
putDown:
        ld de, 32
        add hl, de
        jr putMoved
putUp:
        ld de, -32
        add hl, de
        ld a, h
        cp VRAM / 256
        jr nc, putStore
        ld de, 32               ; on the top line already
        add hl, de
        jr putStore
putNewLine:
        ld a, l
        or 1Fh
        ld l, a
        inc hl
        jr putMoved
putHome:
        ld hl, VRAM
        jr putStore
putClear:
        call clearScreen
        ld hl, VRAM
        jr putStore
putInsert:                      ; a blank at the cursor, the rest of the line one cell right
        ld a, l
        or 1Fh
        ld e, l
        ld l, a                 ; HL: the line's last cell
        sub e
        jr z, putInsertLast
        ld c, a
        ld b, 0
        ld d, h
        ld e, l
        dec hl
        lddr
        inc hl
putInsertLast:
        ld (hl), SPACE_CODE
        jr putStore

; Moves HL one cell back, unless it is at the top left.
cursorBack:
        ld a, h
        cp VRAM / 256
        jr nz, cursorBackMove
        ld a, l
        or a
        ret z
cursorBackMove:
        dec hl
        ret

controlCodes:
        db CURSOR_LEFT
        dw putLeft
        db CURSOR_RIGHT
        dw putRight
        db CURSOR_DOWN
        dw putDown
        db CR
        dw putNewLine
        db INSERT
        dw putInsert
        db CURSOR_UP
        dw putUp
        db HOME
        dw putHome
        db CLEAR
        dw putClear
        db 0

; Moves the text up a line and blanks the bottom line; keeps all registers but A.
scrollUp:
        push bc
        push de
        push hl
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
        pop hl
        pop de
        pop bc
        ret

; Video code of the character in A: lower case shows as upper case, codes from 80h on are kept.
videoCode:
        cp 40h
        ret c                   ; space to "?" keep their value
        cp 60h
        jr c, videoCodeHigh
        cp 80h
        ret nc
        sub 20h                 ; lower case
videoCodeHigh:
        sub 40h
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
        push af
        and 0Fh
        add a, '0'
        cp '9' + 1
        jr c, putHexDigitOut
        add a, 'A' - '9' - 1
putHexDigitOut:
        call putChar
        pop af
        ret
