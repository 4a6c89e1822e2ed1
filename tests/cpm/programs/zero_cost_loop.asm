; DD 18 FD: a DD-prefixed relative jump back onto its own prefix, which costs no T-states.
        org     0100h
        db      0DDh, 18h, 0FDh
