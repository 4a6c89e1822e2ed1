; Fills a buffer of buffer_size bytes, but its count is one too many: the last byte written lands
; on guard. The debugger tests find that write with a breakpoint.
buffer_size equ 16

        org 0x8000
start:  ld hl,buffer
        ld b,buffer_size + 1    ; the planted fault
        ld a,0x2A
fill:   ld (hl),a
        inc hl
        djnz fill
        call check
        halt
check:  ld a,(guard)
        ret
buffer: ds buffer_size
guard:  db 0x55
