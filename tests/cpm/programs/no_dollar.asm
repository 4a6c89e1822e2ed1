; BDOS function 9 on memory without a '$': each call prints a whole turn of memory (64 KB of
; zeros and these few bytes, none of them '$'), over and over.
        org     0100h
again:  ld      de,0E000h
        ld      c,9
        call    0005h
        jr      again
