; A stand-in DOS program that ends with the length of its command tail as DOS holds it (the
; leading blank counted) as its errorlevel.
        cpu 8086
        org 100h
        mov al, [80h]
        mov ah, 4Ch
        int 21h
