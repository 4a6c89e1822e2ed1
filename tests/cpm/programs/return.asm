; Ends with a RET onto the 0000h that the runner pushed for it.
        org     0100h
        ld      de,text
        ld      c,9
        call    0005h
        ret
text:   db      'R$'
