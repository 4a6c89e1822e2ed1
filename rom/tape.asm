; The cassette: LOAD reads the next record from the cassette input (bit 6 of keyboard reads),
; SAVE writes a machine-code record on the cassette output (latch bits 1 and 2). Both run with
; interrupts off, so that their timing is the processor's own; the format and its timing come
; from tape_facts.asm, written at build time from the project's tape library.

        include tape_facts.asm

CASSETTE_IN equ 68FFh           ; a keyboard read with no row selected: only bit 6 changes
ALL_ROWS    equ 6800h           ; a keyboard read with every row selected
CASSETTE_BIT equ 40h
CASSETTE_OUT equ 06h            ; latch bits 1 and 2: both on is the high level, both off the low
KEY_COLUMNS equ 3Bh             ; columns with a key in every row: column 2 has none in rows
                                ; 0, 3 and 4, which read as held, and CTRL and SHIFT besides
SIGNAL_CYCLES equ 32            ; cycles in a row that tell a signal from a gap
STABLE_READS equ 4              ; reads (about 55 us) that a new level must last to count
MEASURE_CYCLES equ 68           ; four leader bytes of 17 cycles; their sum / 64 lies between
                                ; a short cycle and a long one (1.5 short cycles where a long is two)

; Passes of tapeCycle's delay loops per half cycle: a DJNZ, 8 T-states on this machine whether
; it jumps or not; the rest of a half cycle, about 100 T-states on average, is the latch write
; and the steps between cycles (see tapeCycle).
SHORT_PASSES equ (TAPE_SHORT_HALF_T - 100) / 8
LONG_PASSES equ (TAPE_LONG_HALF_T - 100) / 8
PAUSE_COUNT equ TAPE_PAUSE_T / 26  ; delay loop passes of the pause before the addresses

; ---------------------------------------------------------------- LOAD

; LOAD: waits for a record, showing WAITING and then its name, checks its checksum and reports
; LOADED and the name. A machine-code record is then started at its start address (a RET comes
; back to the monitor); a BASIC record also sets the end of the BASIC program; any other record
; is only put in memory. A key pressed while no signal comes breaks off.
commandLoad:
        call lineEnds
        jp nz, badCommand
        ld hl, waitingText
        call putString
        di
        ld (tapeSp), sp
        xor a
        ld (tapeKeysUp), a
        call tapeFindRecord
        ld hl, tapeName         ; the name, shown while the rest loads
        ld b, TAPE_NAME_LIMIT
loadName:
        call tapeByteIn
        or a
        jr z, loadNameEnd
        ld c, a
        ld a, b
        or a
        jr z, loadName          ; past the name's limit: read on to its end
        dec b
        ld (hl), c
        inc hl
        ld a, c
        call showTapeCharacter
        jr loadName
loadNameEnd:
        ld (hl), a
        ld hl, 0
        ld (tapeSum), hl
        call tapeSkipPause
        call tapeWordAfterPause
        ld (tapeStart), hl
        call tapeWordIn
        ld (tapeEnd), hl
        ld hl, (tapeStart)
loadData:
        ld de, (tapeEnd)
        or a
        sbc hl, de
        add hl, de
        jr z, loadChecksum
        call tapeByteIn
        ld (hl), a
        call tapeSumAdd
        inc hl
        jr loadData
loadChecksum:
        ld de, (tapeSum)
        call tapeByteIn
        cp e
        jr nz, loadBadChecksum
        call tapeByteIn
        cp d
        jr nz, loadBadChecksum
        ei
        call freshLine
        ld hl, loadedText
        call putString
        ld hl, tapeName
        call putTapeName
        ld a, CR
        call putChar
        ld a, (tapeType)
        cp TAPE_TYPE_BASIC
        jr z, loadBasic
        cp TAPE_TYPE_MACHINE_CODE
        ret nz
        ld hl, (tapeStart)
        call callHl
        jp takeBackMachine
loadBasic:
        ld hl, (tapeEnd)
        ld (BASIC_END), hl
        ret
loadBadChecksum:
        ei
        ld hl, checksumText
        jr loadFailed
loadBreak:                      ; from tapeBreakCheck, with the stack of commandLoad
        ld a, (ALL_ROWS)        ; the key that broke off types nothing at the prompt
        and KEY_COLUMNS
        cp KEY_COLUMNS
        jr nz, loadBreak
        ei
        ld hl, breakText
loadFailed:
        call freshLine
        jp putString

; Shows the record's name at HL, ended by 0, as its loading line did. Keeps BC and DE.
putTapeName:
        ld a, (hl)
        or a
        ret z
        call showTapeCharacter
        inc hl
        jr putTapeName

; Shows a character of the record's name; the name is only bytes, so a control code or a code
; from 7Fh on shows as "?". Keeps all registers but A.
showTapeCharacter:
        cp 20h
        jr c, showTapeOther
        cp DEL
        jr c, showTapePlain
showTapeOther:
        ld a, '?'
showTapePlain:
        jp putChar

; Waits for the leader, measures its cycles and reads up to the record's type byte, which is
; left in tapeType. The cursor is on a fresh line, so that showing the name never scrolls.
tapeFindRecord:
        xor a
        ld (tapeInverted), a
tapeFindLeader:
        ld b, SIGNAL_CYCLES     ; a signal: cycles in a row, none of them a gap
tapeSignal:
        call cycleIn
        ld a, c
        inc a
        jr z, tapeFindLeader
        djnz tapeSignal
        ld hl, 0                ; the sum of MEASURE_CYCLES cycles of the leader
        ld b, MEASURE_CYCLES
        ld d, 0
tapeMeasure:
        call cycleIn
        ld a, c
        inc a
        jr z, tapeFindLeader
        ld e, c
        add hl, de
        djnz tapeMeasure
        ld b, 6
tapeDivide:
        srl h
        rr l
        djnz tapeDivide
        ld a, h
        or a
        jr z, tapeThresholdOk
        ld l, 0FEh              ; a tape this slow still reads, its long cycles as gaps
tapeThresholdOk:
        ld a, l
        ld (tapeThreshold), a
        ; The polarity, and that this is a leader, not noise: measured upside down, a leader's
        ; cycles run from the middle of one to the middle of the next, most of them half short
        ; and half long, near the threshold, where the right way up none is; and every cycle of
        ; a leader is at least three quarters of a short one and at most three short ones.
        srl a
        srl a
        srl a
        ld e, a                 ; an eighth of the threshold
        ld b, MEASURE_CYCLES
        ld d, 0                 ; cycles that near
tapePolarity:
        call cycleIn
        ld a, l
        srl a                   ; half the threshold
        cp c
        jr nc, tapeFindLeader   ; too short for a leader
        ld a, (tapeThreshold)
        sub c
        jr nc, tapePolarityDistance
        neg
        cp l
        jr nc, tapeFindLeader   ; too long for a leader
tapePolarityDistance:
        cp e
        jr nc, tapePolarityFar
        inc d
tapePolarityFar:
        djnz tapePolarity
        ld a, d
        cp MEASURE_CYCLES / 4
        jr c, tapeAlign
        ld a, (tapeInverted)
        or a
        jr nz, tapeAlign        ; the other way up is no better: read it as it is
        ld a, CASSETTE_BIT
        ld (tapeInverted), a
        jp tapeFindLeader
tapeAlign:                      ; a long cycle ends a 0 bit: the next cycle starts a bit cell
        call cycleIn
        ld a, (tapeThreshold)
        cp c
        jr nc, tapeAlign
        ld e, 0
tapeHunt:                       ; bits until the last eight read are the first sync byte
        call tapeBit
        rl e
        ld a, e
        cp TAPE_SYNC_BYTE
        jr nz, tapeHunt
        ld b, TAPE_SYNC_COUNT - 1
tapeSync:
        call tapeByteIn
        cp TAPE_SYNC_BYTE
        jp nz, tapeFindRecord
        djnz tapeSync
        call tapeByteIn
        ld (tapeType), a
        ret

; HL = a 2-byte address from tape, low byte first, added to the checksum; after the pause, its
; first byte is the one tapeByteAfterPause reads.
tapeWordAfterPause:
        call tapeByteAfterPause
        jr tapeWordLow
tapeWordIn:
        call tapeByteIn
tapeWordLow:
        ld l, a
        call tapeSumAdd
        call tapeByteIn
        ld h, a
        jp tapeSumAdd

; Adds A to tapeSum; keeps all registers but A and the flags.
tapeSumAdd:
        push hl
        ld hl, (tapeSum)
        add a, l
        ld l, a
        jr nc, tapeSumKept
        inc h
tapeSumKept:
        ld (tapeSum), hl
        pop hl
        ret

; A = the next byte from tape, most significant bit first. Keeps BC, DE and HL.
tapeByteIn:
        push bc
        push de
        ld b, 8
tapeByteBit:
        call tapeBit
tapeByteGotBit:
        rl e
        djnz tapeByteBit
        ld a, e
        pop de
        pop bc
        ret

; The same for the first byte after the pause, whose first cycle tapeSkipPause has read.
tapeByteAfterPause:
        push bc
        push de
        ld b, 8
        call tapeBitRest
        jr tapeByteGotBit

; Waits out the pause after the name: clicks and chatter in it give cycles shorter than the
; signal's; the first one as long as three quarters of a short cycle or more begins the start
; address (without noise, the pause has made that cycle or the one before it long). Loud hiss
; in the pause can give cycles that long too and spoil the addresses; the load then waits for
; data that never comes, until a key breaks it off.
tapeSkipPause:
        call cycleIn
        ld a, (tapeThreshold)
        srl a                   ; half the threshold
        cp c
        jr nc, tapeSkipPause
        ret

; Carry = the next bit: its cell's first cycle, then a long one for a 0, or two short ones for
; a 1. Keeps B, DE and HL.
tapeBit:
        call cycleIn
tapeBitRest:
        call cycleIn
        ld a, (tapeThreshold)
        cp c
        ccf
        ret nc
        call cycleIn
        scf
        ret

; C = the passes (about 50 T-states each) until the cassette input next rises, after a high
; part and a low part; 255 when that takes longer, which a gap or the end of the tape does. A
; level counts once it has lasted STABLE_READS reads, so that a click or the chatter of a slow
; edge adds no cycle; tapeInverted turns an upside-down recording the right way up. A key
; breaks off the load: it is looked at before every cycle, so that a tone or hiss that never
; leaves a gap cannot keep the load waiting (a cycle lasts at most some 13000 T-states, 4 ms),
; and all through a gap. Keeps B, DE and HL.
cycleIn:
        call tapeBreakCheck     ; about 100 T-states, the same before every cycle, so that the
                                ; leader's threshold measured with it still parts the cycles
        push bc
        push de
        ld a, (tapeInverted)
        ld e, a
        ld c, 0
cycleInHigh:
        ld b, STABLE_READS
cycleInHighRead:
        ld a, (CASSETTE_IN)
        inc c
        jr z, cycleInGap
        xor e
        and CASSETTE_BIT
        jr nz, cycleInHigh
        djnz cycleInHighRead
cycleInLow:
        ld b, STABLE_READS
cycleInLowRead:
        ld a, (CASSETTE_IN)
        inc c
        jr z, cycleInGap
        xor e
        and CASSETTE_BIT
        jr z, cycleInLow
        djnz cycleInLowRead
cycleInEnd:
        ld a, c
        pop de
        pop bc
        ld c, a
        ret
cycleInGap:
        ld c, 0FFh
cycleInGapHigh:
        call tapeBreakCheck
        xor e
        and CASSETTE_BIT
        jr nz, cycleInGapHigh
cycleInGapLow:
        call tapeBreakCheck
        xor e
        and CASSETTE_BIT
        jr z, cycleInGapLow
        jr cycleInEnd

; A = the keyboard with every row selected, cassette bit included. A key pressed after every
; key was up (the RETURN that started LOAD may still be down) breaks off the load.
tapeBreakCheck:
        ld a, (ALL_ROWS)
        push af
        and KEY_COLUMNS
        cp KEY_COLUMNS
        jr z, tapeKeysAllUp
        ld a, (tapeKeysUp)
        or a
        jr nz, tapeBreak
        pop af
        ret
tapeKeysAllUp:
        ld a, 1
        ld (tapeKeysUp), a
        pop af
        ret
tapeBreak:
        ld sp, (tapeSp)
        jp loadBreak

; ---------------------------------------------------------------- SAVE

; SAVE START END NAME: writes memory from START up to END (exclusive; hexadecimal, END above
; START) as a machine-code record named NAME (up to 17 characters, cut there) that starts at
; START.
; A line it cannot take is answered with what is wrong in it.
commandSave:
        call skipSpaces
        call getHexWord
        jr c, saveBadStart
        ld (tapeStart), hl
        ld a, (de)
        or a
        jr z, saveBadEnd        ; the line ends after the start
        cp ' '
        jr nz, saveBadStart
        call skipSpaces
        call getHexWord
        jr c, saveBadEnd
        ld (tapeEnd), hl
        ld a, (de)
        or a
        jr z, saveEndRead
        cp ' '
        jr nz, saveBadEnd
saveEndRead:
        ld bc, (tapeStart)
        or a
        sbc hl, bc
        jr z, saveBadRange
        jr c, saveBadRange
        call skipSpaces
        jr saveNameFound
saveBadStart:
        ld hl, saveStartText
        jp putString
saveBadEnd:
        ld hl, saveEndText
        jp putString
saveBadRange:
        ld hl, saveRangeText
        jp putString
saveNameFound:                  ; DE: the name, up to the line's end less trailing spaces
        push de
        ld b, TAPE_NAME_LIMIT + 1
saveNameEnd:
        ld a, (de)
        or a
        jr z, saveNameTrim
        inc de
        djnz saveNameEnd
        dec de                  ; cut at the limit
saveNameTrim:
        pop hl
saveNameTrimSpace:
        xor a
        ld (de), a
        ld a, e
        cp l
        jr z, saveNameTrimmed
        dec de
        ld a, (de)
        cp ' '
        jr z, saveNameTrimSpace
        inc de
        xor a
        ld (de), a
saveNameTrimmed:
        push hl
        ld hl, savingText
        call putString
        pop hl
        push hl
        call putString
        ld a, CR
        call putChar
        di
        ld a, (LATCH_COPY)
        and 0FFh - CASSETTE_OUT
        ld (tapeLow), a
        or CASSETTE_OUT
        ld (tapeHigh), a
        ld b, TAPE_LEADER_COUNT
saveLeader:
        ld a, TAPE_LEADER_BYTE
        call tapeByteOut
        djnz saveLeader
        ld b, TAPE_SYNC_COUNT
saveSync:
        ld a, TAPE_SYNC_BYTE
        call tapeByteOut
        djnz saveSync
        ld a, TAPE_TYPE_MACHINE_CODE
        call tapeByteOut
        pop hl
saveName:
        ld a, (hl)
        call tapeByteOut
        inc hl
        or a
        jr nz, saveName
        ld bc, PAUSE_COUNT
        call delay
        ld hl, 0
        ld (tapeSum), hl
        ld hl, (tapeStart)
        call tapeWordOut
        ld hl, (tapeEnd)
        call tapeWordOut
        ld hl, (tapeStart)
saveData:
        ld a, (hl)
        call tapeSumAdd
        ld a, (hl)
        call tapeByteOut
        inc hl
        ld de, (tapeEnd)
        or a
        sbc hl, de
        add hl, de
        jr nz, saveData
        ld hl, (tapeSum)
        ld a, l
        call tapeByteOut
        ld a, h
        call tapeByteOut
        ld b, TAPE_TRAILER_COUNT
saveTrailer:
        xor a
        call tapeByteOut
        djnz saveTrailer
        ld b, SHORT_PASSES      ; a last rise, so that a reader timing from rise to rise sees
        call tapeCycle          ; the trailer's last cycle end
        ei
        ret

; Writes HL to tape, low byte first, and adds both bytes to the checksum.
tapeWordOut:
        ld a, l
        call tapeSumAdd
        ld a, l
        call tapeByteOut
        ld a, h
        call tapeSumAdd
        ld a, h
        jp tapeByteOut

; Writes A to tape, most significant bit first. Keeps all registers.
tapeByteOut:
        push af
        push bc
        push de
        ld d, a
        ld e, 8
tapeByteOutBit:
        ld b, SHORT_PASSES      ; every cell starts with a short cycle
        call tapeCycle
        sla d
        ld b, LONG_PASSES
        jr nc, tapeByteOutLast  ; a 0: one long cycle
        ld b, SHORT_PASSES      ; a 1: two more short ones
        call tapeCycle
        ld b, SHORT_PASSES
tapeByteOutLast:
        call tapeCycle
        dec e
        jr nz, tapeByteOutBit
        pop de
        pop bc
        pop af
        ret

; One cycle on the cassette output: the high level for 8 * B + 74 T-states from its latch write
; to the next, then the low level for 8 * B + 101 and the caller's own steps before its next
; cycle. Keeps B, DE and HL.
tapeCycle:
        ld a, (tapeHigh)
        call writeLatch
        ld c, b
tapeCycleHigh:
        djnz tapeCycleHigh
        ld b, c
        ld a, (tapeLow)
        call writeLatch
        ld c, b
tapeCycleLow:
        djnz tapeCycleLow
        ld b, c
        ret
