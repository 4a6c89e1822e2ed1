; Ends through BDOS function 0; the character after it must never appear.
        org     0100h
        ld      e,'A'
        ld      c,2
        call    0005h
        ld      c,0
        call    0005h
        ld      e,'B'
        ld      c,2
        call    0005h
        halt
