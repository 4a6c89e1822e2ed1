; Calls the address the test puts at TARGET with BC, DE and HL from ENTRY, as a program calls
; a routine of the VZ ROM, records AF, BC, DE and HL as the routine left them at AFTER, and
; ends at BASIC's command level, 1A19h. Runs with interrupts off, as the loader starts it.
TARGET      equ 9000h
ENTRY       equ 9002h           ; BC, DE, HL
AFTER       equ 9010h           ; AF, BC, DE, HL

        org 8000h
        ld bc, (ENTRY)
        ld de, (ENTRY + 2)
        ld hl, (ENTRY + 4)
        call callTarget
        ld (AFTER + 2), bc
        ld (AFTER + 4), de
        ld (AFTER + 6), hl
        push af
        pop hl
        ld (AFTER), hl
        jp 1A19h
callTarget:
        push hl
        ld hl, (TARGET)
        ex (sp), hl
        ret
