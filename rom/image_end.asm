; Pads the open ROM to exactly 16 KB with 0FFh, the value of erased EPROM cells. Assembly
; fails when the code has grown past the end of the ROM area.
        if $ > 4000h
        .error The open ROM is larger than 16384 bytes
        endif
        ds 4000h - $, 0FFh
