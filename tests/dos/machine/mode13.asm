; Draws the 256 colours along the first line of mode 13h, a pixel through INT 10h, and sets
; colour 1 through the DAC ports.
        org 100h
        mov ax, 0013h
        int 10h
        mov ax, 0A000h
        mov es, ax
        xor di, di
        xor al, al
        mov cx, 256
draw:   stosb
        inc al
        loop draw
        mov ax, 0C05h
        xor bh, bh
        mov cx, 10
        mov dx, 10
        int 10h
        mov dx, 3C8h
        mov al, 1
        out dx, al
        inc dx
        mov al, 63
        out dx, al
        mov al, 32
        out dx, al
        mov al, 0
        out dx, al
        mov ax, 4C00h
        int 21h
