; Reads the joystick ports as real programs do, over and over: 2Eh, 2Dh, 2Bh, 27h and 20h
; (every group at once) into 9000h-9004h.

        org     8000h

start:  di
loop:   in      a, (2Eh)
        ld      (9000h), a
        in      a, (2Dh)
        ld      (9001h), a
        in      a, (2Bh)
        ld      (9002h), a
        in      a, (27h)
        ld      (9003h), a
        in      a, (20h)
        ld      (9004h), a
        jr      loop
