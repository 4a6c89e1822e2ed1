; The open BASIC's entry: a service loop whose trap hands each slice of work to Pelmo's BASIC
; interpreter, which the host runs in place of the instructions (machine/basic_service.h). The
; trap's instruction is the first of the code band, at a fixed address; A names the service on
; the way in and what the ROM does next on the way out. The interpreter charges the T-states of
; what it ran to the frame, so the frame interrupt, the sound and the cassette go on as with any
; program; it reads the keyboard for BREAK (CTRL and -) itself while a program runs.

BASIC_START_SERVICE equ 0       ; a fresh BASIC: the start screen and the prompt
BASIC_RUN_SERVICE   equ 1       ; a slice of statements
BASIC_LINE_SERVICE  equ 2       ; the line in lineBuffer is typed
BASIC_BREAK_SERVICE equ 3       ; BREAK while a line was being typed
BASIC_USR_SERVICE   equ 4       ; USR's routine returned
BASIC_GOES_ON       equ 0       ; answers: call again for the next slice
BASIC_READS_LINE    equ 1       ;   read a line for the prompt or an INPUT
BASIC_TO_MONITOR    equ 2       ;   SYSTEM: the monitor's command line
BASIC_CALLS_USR     equ 3       ;   USR: call the routine at USR_ADDRESS
BASIC_LINE_MAX      equ 63      ; characters of a line, as the input buffer holds them

basicService:
        db 0EDh, 0FEh           ; the trap: A the service in, the answer out
        ret

; Where the host sends the processor when it has loaded a BASIC program and set it running.
basicResume:
        ld sp, STACK_TOP
        ld a, BASIC_RUN_SERVICE
        jr basicStartWith

basicStart:
        ld a, BASIC_START_SERVICE
basicStartWith:
        ei
basicNext:
        call basicService
        cp BASIC_READS_LINE
        jr z, basicLine
        cp BASIC_TO_MONITOR
        jr z, basicMonitor
        cp BASIC_CALLS_USR
        jr z, basicUsr
        ld a, BASIC_RUN_SERVICE
        jr basicNext
; The routine's RET comes back here, and the BASIC goes on with the statement that called it.
basicUsr:
        ld hl, (USR_ADDRESS)
        call basicJumpHl
        ld a, BASIC_USR_SERVICE
        jr basicNext
basicJumpHl:
        jp (hl)
basicLine:
        ld b, BASIC_LINE_MAX
        call getLine
        ld a, BASIC_BREAK_SERVICE
        jr c, basicNext
        ld a, BASIC_LINE_SERVICE
        jr basicNext
basicMonitor:
        call clearScreen
        ld hl, monitorText
        call putString
        jp monitor

; The monitor's BASIC: back to the BASIC, its program and variables kept.
commandBasic:
        call lineEnds
        jp nz, badCommand
        ld hl, readyText
        call putString
        ld a, BASIC_RUN_SERVICE
        jr basicNext
