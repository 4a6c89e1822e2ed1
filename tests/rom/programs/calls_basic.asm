; A machine-code program that needs the VZ ROM's BASIC: it calls 1AF8h, which the open ROM
; does not provide.
        org 8000h
        call 1AF8h
        ret
