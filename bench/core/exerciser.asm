; An exerciser-like workload for the speed benchmarks and for timing z80-cpm: rounds over a table
; with the 8-bit arithmetic and logic group on registers, indexed bytes and constants, DAA, the
; accumulator rotates, the CB rotates and shifts, indexed BIT, SET and RES, 16-bit arithmetic in the
; alternate registers, and block moves and searches, in an endless loop. Loaded at 0100h, so it
; runs as a CP/M program too (stopped by --max-tstates).
        org     0100h
        ld      sp,0F000h
        ld      hl,table
        ld      b,0
        ld      a,5Ah
fill:   ld      (hl),a
        rlca
        xor     b
        inc     hl
        djnz    fill
        exx
        ld      bc,1234h
        ld      de,0FEDCh
        ld      hl,0
        exx

round:  ld      ix,table
        ld      iy,table+80h
        ld      b,64
alu:    ld      a,(ix+0)
        ld      c,(ix+1)
        ld      d,(iy+0)
        ld      e,(iy+1)
        add     a,c
        adc     a,d
        sub     e
        sbc     a,c
        and     d
        xor     e
        or      c
        cp      d
        daa
        add     a,(ix+2)
        adc     a,(iy+2)
        sub     (ix+3)
        sbc     a,(iy+3)
        and     (ix+4)
        xor     (iy+4)
        or      (ix+5)
        cp      (iy+5)
        add     a,37h
        xor     0A5h
        ld      (ix+6),a
        rlca
        rrca
        rla
        rra
        rlc     c
        rrc     d
        rl      e
        rr      c
        sla     d
        sra     e
        srl     c
        rlc     (ix+7)
        rr      (iy+7)
        bit     3,(ix+1)
        set     6,(iy+6)
        res     2,(ix+5)
        exx
        add     hl,bc
        adc     hl,de
        sbc     hl,bc
        inc     hl
        exx
        inc     ix
        inc     iy
        djnz    alu

        ld      hl,table
        ld      de,copy
        ld      bc,128
        ldir
        ld      hl,copy+127
        ld      de,table+255
        ld      bc,64
        lddr
        ld      hl,copy
        ld      bc,128
        ld      a,0FFh
        cpir
        ld      hl,table
        ld      de,copy+128
        ld      bc,64
block:  ldi
        ldi
        jp      pe,block
        jp      round

table:  ds      256+8
copy:   ds      256
