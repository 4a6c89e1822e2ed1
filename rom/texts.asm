; The monitor's texts, 32 columns to a screen line.

monitorText:
        db "PELMO OPEN ROM 1.2 MONITOR", CR
        db "TYPE HELP FOR THE COMMANDS,", CR
        db "BASIC FOR THE BASIC.", CR, CR, 0

readyText:
        db "READY", CR, ">", 0

helpText:
        db "HELP      THIS LIST", CR
        db "CLS       CLEAR THE SCREEN", CR
        db "GR        GRAPHICS DEMO", CR
        db "M [ADDR]  SHOW 64 BYTES IN HEX", CR
        db "G ADDR    CALL CODE AT ADDR", CR
        db "LOAD      LOAD FROM THE TAPE", CR
        db "SAVE S E NAME  SAVE S TO E-1", CR
        db "BASIC     BACK TO THE BASIC", CR
        db "ADDR, S, E: 1-4 HEX DIGITS.", CR
        db "FILE/LOAD STARTS A PROGRAM.", CR, 0

questionText:
        db "?", CR, 0

; The 32 characters fill the first line, so the address starts the second.
trapText:
        db "THIS PROGRAM CALLS THE VZ ROM AT", 0
trapTextEnd:
        db ". SUPPLY VZROM.V20.", CR, 0

waitingText:
        db "WAITING", CR, 0
loadedText:
        db "LOADED ", 0
checksumText:
        db "CHECKSUM ERROR", CR, 0
breakText:
        db "BREAK", CR, 0
savingText:
        db "SAVING ", 0
saveStartText:
        db "?SAVE: START IS 1-4 HEX DIGITS", CR, 0
saveEndText:
        db "?SAVE: END IS 1-4 HEX DIGITS", CR, 0
saveRangeText:
        db "?SAVE: END MUST BE ABOVE START", CR, 0
