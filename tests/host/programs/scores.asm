; A VZ machine-code program with a planted fault, for the debugger's tests and the manual's
; walk-through. It clears the score table and shows the lives left in the screen's top corner,
; but its clearing loop runs once too often: the last byte it clears is `lives`, so the screen
; shows 0 lives where 3 were set. A write breakpoint on `lives` finds the loop.
;
; The file is the VZ program file itself: the 24-byte header sits just below the program.
table_size equ 8

        org 0x8000 - 24
        db "VZF0"
        db "SCORES", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
        db 0xF1                 ; machine code
        dw start

start:  ld a,3
        ld (lives),a
        call clear_scores
        ld a,(lives)
        add a,'0'
        ld (0x7000),a           ; top-left character cell
done:   jr done

clear_scores:
        ld hl,scores
        ld b,table_size + 1     ; the planted fault: one byte too many
        xor a
clear:  ld (hl),a
        inc hl
        djnz clear
        ret

scores: ds table_size
lives:  db 0
