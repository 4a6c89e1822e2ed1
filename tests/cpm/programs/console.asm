; Direct console output (function 6), then the console status (11) and the version (12), each
; printed as a hex byte from A, and ends through function 0.
BDOS    equ     0005h
        org     0100h
        ld      sp,(0006h)
        ld      e,'>'
        ld      c,6
        call    BDOS
        ld      e,0FFh          ; ask for a character: none is waiting
        ld      c,6
        call    BDOS
        call    hex
        ld      c,11
        call    BDOS
        call    hex
        ld      c,12
        call    BDOS
        ld      a,l
        call    hex
        ld      c,0
        jp      BDOS

hex:    push    af
        rrca
        rrca
        rrca
        rrca
        call    nibble
        pop     af
nibble: and     0Fh
        add     a,90h
        daa
        adc     a,40h
        daa
        ld      e,a
        ld      c,2
        jp      BDOS
