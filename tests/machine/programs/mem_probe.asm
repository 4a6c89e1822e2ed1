; Finds the top of RAM as the VZ ROM does, by writing each 256-byte page from 7C00h on and reading
; it back: the first page that does not keep its byte goes to 7A00h-7A01h (0000h when all of it
; up to FFFFh is RAM), and what its first byte reads to 7A02h.

        org     7B00h

start:  di
        ld      hl, 7C00h
probe:  ld      a, (hl)
        cpl
        ld      (hl), a
        cp      (hl)
        jr      nz, top
        cpl
        ld      (hl), a         ; as it was
        inc     h
        jr      nz, probe
top:    ld      (7A00h), hl
        ld      a, (hl)
        ld      (7A02h), a
        halt
