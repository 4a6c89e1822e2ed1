; The keyboard: the monitor's key events (debounced, with repeat) and the VZ ROM's key
; routines built on the same matrix scan.

ROW_SHIFT   equ 68FBh           ; keyboard address that selects row 2 only (SHIFT at bit 2)
ROW_CTRL    equ 68FDh           ; keyboard address that selects row 1 only (CTRL at bit 2)
KEY_M       equ 37              ; matrix index (row * 8 + bit) of M: CTRL+M is rubout
KEY_MINUS   equ 42              ; of -: CTRL+- is BREAK, as the host's Esc
BREAK_KEY   equ 3               ; the character of BREAK
BLINK_FRAMES equ 16             ; cursor on or off this long
REPEAT_DELAY equ 25             ; frames a key is held before it repeats
REPEAT_RATE equ 4               ; frames between repeats
CR          equ 13
RUBOUT      equ 8               ; the character of CTRL+M and of the host's Backspace

; Waits for the next frame interrupt. This is where the monitor idles, so it is where a
; program loaded by the host takes over, and where that program's RET comes back to: the loop
; therefore keeps nothing in registers and enables interrupts on every pass (the host loads
; between frames, after the interrupt was accepted but before its handler ran).
waitFrame:
        ld a, (frames)
        ld (frameSeen), a
waitFrameLoop:
        ei
        ld a, (frameSeen)
        ld hl, frames
        cp (hl)
        jr z, waitFrameLoop
        ret

; Waits for a typed character, blinking the cursor; returns it in A.
getKey: call waitFrame
        ld hl, blinkCount
        dec (hl)
        jr nz, getKeyScan
        ld (hl), BLINK_FRAMES
        ld a, (cursorShown)
        or a
        jr z, getKeyShow
        call hideCursor
        jr getKeyScan
getKeyShow:
        call showCursor
getKeyScan:
        call keyEvent
        jr z, getKey
        ret

; 0049h: waits for a key with the cursor blinking; A = its character. Keeps the other
; registers and leaves the screen as it found it.
waitKeyCharacter:
        push bc
        push de
        push hl
        call getKey
        push af
        call hideCursor
        pop af
        pop hl
        pop de
        pop bc
        ret

; 002Bh and 2EF4h: one scan of the keyboard. A = the character of a key pressed since the
; last call, 0 when there is none (or it types nothing). Keeps the other registers.
scanKeyOnce:
        push bc
        push de
        push hl
        call scanMatrix
        ld hl, pressScan
        cp (hl)
        ld (hl), a
        jr z, scanKeyNone       ; the same key as last time, or still none
        cp 0FFh
        jr z, scanKeyNone
        call keyCharacter
        jr nz, scanKeyDone
scanKeyNone:
        xor a
scanKeyDone:
        pop hl
        pop de
        pop bc
        ret

; Called once per frame. A key counts when two scans in a row agree (debounce); a new key
; gives one character at once, a held one repeats after REPEAT_DELAY frames every REPEAT_RATE
; frames. Returns NZ with the character in A and freshPress set for a new press, cleared for
; a repeat; Z when there is nothing this frame.
keyEvent:
        call scanMatrix
        ld hl, lastScan
        cp (hl)
        ld (hl), a
        jr nz, keyEventNone     ; not stable yet
        ld hl, heldKey
        cp (hl)
        jr z, keyEventHeld
        ld (hl), a
        inc a
        jr z, keyEventNone      ; all keys released
        ld a, REPEAT_DELAY
        ld (repeatCount), a
        ld a, 1
        ld (freshPress), a
        jr keyEventChar
keyEventHeld:
        inc a
        jr z, keyEventNone
        ld hl, repeatCount
        dec (hl)
        jr nz, keyEventNone
        ld (hl), REPEAT_RATE
        xor a
        ld (freshPress), a
keyEventChar:
        ld a, BLINK_FRAMES      ; typing restarts the blink with the cursor on
        ld (blinkCount), a
        ld a, (heldKey)
        jp keyCharacter
keyEventNone:
        xor a
        ret

; Returns in A the matrix index (row * 8 + bit) of the first key down in scan order, SHIFT
; and CTRL not counted, or 0FFh when none is down. Positions without a key read as down
; (their bits stay 0), so bit 2 of rows 0, 3 and 4 is left out as well.
scanMatrix:
        ld hl, 68FEh            ; A0 low: row 0
        ld d, 0                 ; index of bit 0 of the row
        ld b, 8
scanRow:
        ld a, (hl)
        cpl
        and 3Fh
        ld c, a
        ld a, d
        cp 5 * 8                ; bit 2 of rows 0-4 is CTRL, SHIFT or no key at all
        jr nc, scanTest
        res 2, c
scanTest:
        ld a, c
        or a
        jr nz, scanFound
        ld a, d
        add a, 8
        ld d, a
        rlc l                   ; next row
        djnz scanRow
        ld a, 0FFh
        ret
scanFound:
        ld a, d
scanBit:
        rr c
        ret c
        inc a
        jr scanBit

; Character for matrix index A with the SHIFT and CTRL keys as they are now; NZ with the
; character in A, or Z when the key types nothing (CTRL with anything but M).
keyCharacter:
        ld e, a
        ld d, 0
        ld a, (ROW_CTRL)
        bit 2, a
        jr nz, keyUnmodified
        ld a, e
        cp KEY_MINUS
        ld a, BREAK_KEY
        jr z, keyFound
        ld a, e
        cp KEY_M
        ld a, RUBOUT
        jr z, keyFound
        xor a
        ret
keyUnmodified:
        ld hl, plainKeys
        ld a, (ROW_SHIFT)
        bit 2, a
        jr nz, keyLookup
        ld hl, shiftedKeys
keyLookup:
        add hl, de
        ld a, (hl)
keyFound:
        or a
        ret

; The characters of the matrix positions, row by row from bit 0; 0 where there is no key.
plainKeys:
        db "TW", 0, "EQR", 0, 0          ; row 0
        db "GS", 0, "DAF", 0, 0          ; row 1 (bit 2 CTRL)
        db "BX", 0, "CZV", 0, 0          ; row 2 (bit 2 SHIFT)
        db "52", 0, "314", 0, 0          ; row 3
        db "N.", 0, ", M", 0, 0          ; row 4
        db "69-807", 0, 0                ; row 5
        db "YO", CR, "IPU", 0, 0         ; row 6
        db "HL:K;J", 0, 0                ; row 7
shiftedKeys:
        db "TW", 0, "EQR", 0, 0
        db "GS", 0, "DAF", 0, 0
        db "BX", 0, "CZV", 0, 0
        db "%", 34, 0, "#!$", 0, 0
        db "^>", 0, "< \\", 0, 0
        db "&)=(@'", 0, 0
        db "Y[", CR, "I]U", 0, 0
        db "H?*/+J", 0, 0
