; Counts the falling edges of the field sync on bit 7 of the keyboard window, as games wait for
; it: wait while it reads 0, then while it reads 1. The count goes to 9000h-9001h.

        org     8000h

start:  di
        ld      hl, 0
waitup:   ld      a, (6800h)
        and     80h
        jr      z, waitup
waitdn:   ld      a, (6800h)
        and     80h
        jr      nz, waitdn
        inc     hl
        ld      (9000h), hl
        jr      waitup
