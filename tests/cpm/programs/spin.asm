; Never ends.
        org     0100h
        jr      $
