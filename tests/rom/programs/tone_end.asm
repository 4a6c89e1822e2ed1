; Sets graphics mode and colour set 1 the way VZ programs do, through the latch and its copy,
; calls the sound routine at ROUTINE (345Ch or 3450h) with interrupts off, HL and BC from
; PITCH and CYCLES, then ends at BASIC's command level, 1A19h.
ROUTINE     equ 9000h
PITCH       equ 9002h
CYCLES      equ 9004h

        org 8000h
        di
        ld a, 18h
        ld (783Bh), a
        ld (6800h), a
        ld hl, (PITCH)
        ld bc, (CYCLES)
        call callRoutine
        jp 1A19h
callRoutine:
        push hl
        ld hl, (ROUTINE)
        ex (sp), hl
        ret
