; Halts with interrupts off: nothing will ever wake it.
        org     0100h
        di
        halt
