; Prints "HI" and a carriage return through the printer port, waiting while the printer is busy,
; then loops for ever.
        org 8000h
        ld hl, text
next:   ld a, (hl)
        or a
        jr z, done
wait:   in a, (00h)             ; bit 0 set: busy
        and 01h
        jr nz, wait
        ld a, (hl)
        out (0Eh), a
        inc hl
        jr next
done:   jr done
text:   db "HI", 13, 0
