; Goes to the address the test puts at TARGET the way HOW picks: 0 CALL nn, 1 JP nn, 2 JP (HL),
; 3 JP (IX), 4 POP HL / JP (HL) back to whoever called the program (a computed return).
; A program that got anywhere else ends at BASIC's command level, 1A19h.
TARGET      equ 9000h
HOW         equ 9002h

        org 8000h
        ld hl, (TARGET)
        ld (callIt + 1), hl
        ld (jumpIt + 1), hl
        ld ix, (TARGET)
        ld a, (HOW)
        or a
        jr z, callIt
        dec a
        jr z, jumpIt
        dec a
        jr z, jumpHl
        dec a
        jr z, jumpIx
        pop hl
jumpHl: jp (hl)
jumpIx: jp (ix)
callIt: call 0
        jp 1A19h
jumpIt: jp 0
