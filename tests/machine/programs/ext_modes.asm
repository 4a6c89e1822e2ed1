; Fills all four banks of the extended video memory through port 20h with a pattern that differs
; from bank to bank, row to row and column to column, leaves bank 3 in the window (the chip still
; reads from bank 0 on), sets the latch and halts. The test puts the GM bits (mode x 4) at 9000h
; and the latch value at 9001h before it runs.

        org     8000h

MODE    equ     9000h
LATCH   equ     9001h

start:  di
        ld      c, 0            ; bank
bank:   ld      a, (MODE)
        or      c
        out     (20h), a
        ld      a, c
        rrca
        rrca
        ld      d, a            ; the bank in bits 7-6
        ld      hl, 7000h
fill:   ld      a, l
        xor     h
        xor     d
        ld      (hl), a
        inc     hl
        ld      a, h
        cp      78h
        jr      nz, fill
        inc     c
        ld      a, c
        cp      4
        jr      nz, bank

        ld      a, (LATCH)
        ld      (6800h), a
        halt
