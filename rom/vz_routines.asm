; The VZ ROM's frame interrupt, its timing and sound routines, the end of a program, and the
; trap that stops a program calling any other part of the VZ ROM.

SPEAKER_A   equ 01h             ; latch bits of the speaker, driven push-pull
SPEAKER_B   equ 20h
BEEP_PITCH  equ 60              ; about 1.1 kHz
BEEP_CYCLES equ 120             ; about 0.1 s

; 0038h, interrupt mode 1, every frame: the program's hook at 787Dh, then the frame count.
; The hook may use any register; all of them but the alternate set are kept for the code that
; was interrupted.
frameInterrupt:
        push af
        push bc
        push de
        push hl
        push ix
        push iy
        call INT_HOOK
        ld hl, frames
        inc (hl)
        pop iy
        pop ix
        pop hl
        pop de
        pop bc
        pop af
        ei
        ret

; 0060h: waits BC times a 26 T-state loop (BC = 0: 65536 times); BC ends 0, the rest is kept.
delay:  push af
delayLoop:
        dec bc
        ld a, b
        or c
        jr nz, delayLoop
        pop af
        ret

; 3450h: a short beep; keeps all registers.
beep:   push bc
        push hl
        ld hl, BEEP_PITCH
        ld bc, BEEP_CYCLES
        call tone
        pop hl
        pop bc
        ret

; 345Ch: a tone of BC cycles (none when BC = 0), each half cycle HL times a 26 T-state loop
; (HL = 0: 65536 times), on the speaker bits; the other latch bits stay as the latch copy
; has them. Keeps all registers.
tone:   push af
        push bc
        push de
        ld a, b
        or c
        jr z, toneDone
toneCycle:
        ld a, (LATCH_COPY)
        and 0FFh - SPEAKER_A - SPEAKER_B
        or SPEAKER_A
        call writeLatch
        call toneHalf
        xor SPEAKER_A + SPEAKER_B
        call writeLatch
        call toneHalf
        dec bc
        ld a, b
        or c
        jr nz, toneCycle
        ld a, (LATCH_COPY)
        and 0FFh - SPEAKER_A - SPEAKER_B
        call writeLatch
toneDone:
        pop de
        pop bc
        pop af
        ret
toneHalf:                       ; keeps A
        ld d, h
        ld e, l
        push af
toneHalfLoop:
        dec de
        ld a, d
        or e
        jr nz, toneHalfLoop
        pop af
        ret

; 1A19h, BASIC's command level: the program has ended; back to the monitor's prompt. The
; program's frame hook stays, as it would under BASIC.
commandLevel:
        di
        ld sp, STACK_TOP
        call takeBackMachine
        jp monitor

; 0030h: a program reached a trap byte (or jumped to 30h itself). The RST left the address
; after the trap byte on the stack; anything else there means the program came to 30h
; directly. The host is told through the trap opcode with the address in HL, the program's
; hook is taken out and the screen says which VZ ROM address was wanted.
trapCaught:
        di
        pop hl
        dec hl
        ld a, h
        cp 40h
        jr nc, trapDirect
        ld a, (hl)
        cp TRAP_BYTE
        jr z, trapNamed
trapDirect:
        ld hl, TRAP_VECTOR
trapNamed:
        ld sp, STACK_TOP
        db 0EDh, 0FEh           ; the trap opcode: HL names the address to the host
        ld a, RET_OPCODE
        ld (INT_HOOK), a
        push hl
        call takeBackMachine
        call clearScreen
        ld hl, trapText
        call putString
        pop hl
        call putHexWord
        ld hl, trapTextEnd
        call putString
        jp monitor
