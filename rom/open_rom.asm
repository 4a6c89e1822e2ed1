; Pelmo open boot ROM.
        org 0
reset:  di
        ld sp, 7AE0h
        jr $
        include image_end.asm
