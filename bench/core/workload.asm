; A mixed Z80 workload for the speed benchmarks: block moves, indexed loads and stores, 8-bit and
; 16-bit arithmetic, rotates, bit operations, calls and returns, all in an endless loop.
        org     0000h
        ld      sp,0F000h
        ld      hl,source
        ld      b,0
fill:   ld      (hl),b
        inc     hl
        djnz    fill
outer:  ld      hl,source
        ld      de,buffer
        ld      bc,256
        ldir
        ld      ix,buffer
        ld      iy,buffer+100h
        ld      b,128
inner:  ld      a,(ix+0)
        add     a,(ix+1)
        ld      (iy+0),a
        xor     e
        rlca
        ld      e,a
        inc     ix
        inc     iy
        push    bc
        call    mix
        pop     bc
        djnz    inner
        jp      outer

mix:    ld      a,h
        and     0Fh
        or      l
        ld      c,a
        sbc     hl,de
        add     hl,de
        bit     3,a
        jr      z,skip
        set     5,(ix+3)
        rr      c
skip:   res     1,(iy+2)
        sla     c
        ret

source: ds      256
buffer: ds      512
