; Chains of 1000 DD prefixes, each chain ended by a NOP (which the last DD runs at no cost) and a
; jump back: 1000 zero-cost steps for every 10 T-states.
        org     0100h
chain:  rept    1000
        db      0DDh
        endm
        nop
        jp      chain
