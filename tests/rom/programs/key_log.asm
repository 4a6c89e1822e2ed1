; Calls the key routine whose address the test puts at ROUTINE over and over, and appends
; every character it returns that is not 0 to LOG (LOG_COUNT characters so far). Each call is
; entered with known BC, DE and HL; KEPT_FAULTS counts the calls that changed any of them.
ROUTINE     equ 9000h
LOG_COUNT   equ 9002h
KEPT_FAULTS equ 9003h
LOG         equ 9100h

        org 8000h
        ei
poll:   ld bc, 0B1C1h
        ld de, 0D1E1h
        ld hl, checkKept
        push hl
        ld hl, (ROUTINE)
        push hl
        ld hl, 0A1B1h
        ret                     ; into the routine, which returns to checkKept
checkKept:
        push af
        ld a, b
        xor 0B1h
        jr nz, fault
        ld a, c
        xor 0C1h
        jr nz, fault
        ld a, d
        xor 0D1h
        jr nz, fault
        ld a, e
        xor 0E1h
        jr nz, fault
        ld a, h
        xor 0A1h
        jr nz, fault
        ld a, l
        xor 0B1h
        jr z, kept
fault:  ld a, (KEPT_FAULTS)
        inc a
        ld (KEPT_FAULTS), a
kept:   pop af
        or a
        jr z, poll
        ld hl, LOG_COUNT
        ld e, (hl)
        inc (hl)
        ld d, 0
        ld hl, LOG
        add hl, de
        ld (hl), a
        jr poll
