; Fills the 2 KB of video memory with a pattern, switches the display to graphics mode with
; colour set 1 through the output latch, and halts. Runs from 0x8000, loaded as a VZ file.

        org     8000h

start:  ld      hl, 7000h       ; video memory
        ld      bc, 0800h       ; all 2048 bytes
fill:   ld      a, l
        xor     h               ; a pattern that differs from row to row and column to column
        ld      (hl), a
        inc     hl
        dec     bc
        ld      a, b
        or      c
        jr      nz, fill

        ld      a, 18h          ; graphics mode, colour set 1
        ld      (6800h), a
        out     (00h), a        ; no device on any port: changes nothing
        halt
