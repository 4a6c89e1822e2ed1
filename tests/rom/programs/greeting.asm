; A machine-code program for the open ROM's tests: writes a line of text into screen row 12
; and returns to whoever called it.
        org 8000h
        ld hl, message
        ld de, 7000h + 12 * 32
next:   ld a, (hl)
        or a
        ret z
        cp 40h                  ; @ A-Z are video codes 0-31, space to ? keep theirs
        jr c, store
        sub 40h
store:  ld (de), a
        inc hl
        inc de
        jr next
message:
        db "HELLO FROM A VZ FILE", 0
