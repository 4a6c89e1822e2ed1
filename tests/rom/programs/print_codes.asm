; Clears the screen through 01C9h, then prints the 0-terminated codes at CODES one at a time
; through the print routine at 033Ah and records the registers each call left: 12 bytes per
; call (AF BC DE HL IX IY), from RECORDS on. Every call is entered with the same registers
; but A, which holds the code. Then it stays in a loop, so the screen is as the calls left it.
CODES       equ 9000h
RECORDS     equ 9400h
ENTRY_FLAGS equ 0A5h

        org 8000h
        call 01C9h
        ld hl, CODES
        ld (codePointer), hl
        ld hl, RECORDS + 12
        ld (recordEnd), hl
next:   ld hl, (codePointer)
        ld a, (hl)
        or a
        jr z, finished
        inc hl
        ld (codePointer), hl
        ld h, a
        ld l, ENTRY_FLAGS
        push hl
        ld bc, 0B1C1h
        ld de, 0D1E1h
        ld hl, 0A1B1h
        ld ix, 1111h
        ld iy, 2222h
        pop af
        call 033Ah
        ld (savedSp), sp
        ld sp, (recordEnd)
        push iy
        push ix
        push hl
        push de
        push bc
        push af
        ld sp, (savedSp)
        ld hl, (recordEnd)
        ld de, 12
        add hl, de
        ld (recordEnd), hl
        jr next
finished:
        jr finished

codePointer:
        dw 0
recordEnd:
        dw 0
savedSp:
        dw 0
