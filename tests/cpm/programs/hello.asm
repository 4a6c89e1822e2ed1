; Sets its stack from the word at 0006h, prints a line through BDOS function 9, then the top of
; the program area in hex and five digits through function 2, and ends with a jump to 0000h.
BDOS    equ     0005h
        org     0100h
        ld      hl,(0006h)
        ld      sp,hl
        ld      de,greeting
        ld      c,9
        call    BDOS
        ld      hl,(0006h)
        ld      a,h
        call    hex
        ld      a,l
        call    hex
        ld      e,' '
        call    char
        ld      b,5
        ld      e,'0'
digits: push    bc
        push    de
        call    char
        pop     de
        pop     bc
        inc     e
        djnz    digits
        ld      de,crlf
        ld      c,9
        call    BDOS
        jp      0000h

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
char:   ld      c,2
        jp      BDOS

greeting:
        db      'Hello from CP/M',13,10,'top=$'
crlf:   db      13,10,'$'
