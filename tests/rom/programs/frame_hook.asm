; Puts JP hook at 787Dh and enables interrupts; the hook counts frames in HOOK_COUNT and
; scrambles every register but SP. The main loop holds known values in all of them and
; counts in CHANGED the passes that found one changed, that is, each time the frame
; interrupt did not give them back.
HOOK_COUNT  equ 9000h           ; 2 bytes
CHANGED     equ 9002h           ; 2 bytes

        org 8000h
        di
        ld a, 0C3h
        ld (787Dh), a
        ld hl, hook
        ld (787Eh), hl
        ld hl, 0
        ld (HOOK_COUNT), hl
        ld (CHANGED), hl
        ei
hold:   ld a, 5Ah
        ld bc, 0B1C1h
        ld de, 0D1E1h
        ld hl, 0A1B1h
        ld ix, 1111h
        ld iy, 2222h
same:   cp 5Ah
        jr nz, changed
        push hl
        ld hl, 0B1C1h
        or a
        sbc hl, bc
        jr nz, changedHl
        ld hl, 0D1E1h
        sbc hl, de
        jr nz, changedHl
        push ix
        pop hl
        ld de, 1111h
        sbc hl, de
        jr nz, changedHl
        push iy
        pop hl
        ld de, 2222h
        sbc hl, de
        jr nz, changedHl
        ld de, 0D1E1h
        pop hl
        push hl
        ld bc, 0A1B1h
        sbc hl, bc
        ld bc, 0B1C1h
        jr nz, changedHl
        pop hl
        ld a, 5Ah
        jr same
changedHl:
        pop hl
changed:
        ld hl, (CHANGED)
        inc hl
        ld (CHANGED), hl
        jr hold

hook:   ld hl, (HOOK_COUNT)
        inc hl
        ld (HOOK_COUNT), hl
        ld a, 0FFh
        ld bc, 0
        ld de, 0
        ld hl, 0
        ld ix, 0
        ld iy, 0
        ret
