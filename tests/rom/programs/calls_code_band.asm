; A machine-code program that calls 1C96h, inside the open ROM's own code, where the VZ ROM has
; BASIC's statement code.
        org 8000h
        call 1C96h
        ret
