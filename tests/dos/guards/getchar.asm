; Reads two characters with INT 21h AH=01h, which echoes what it reads, and ends.
        org 100h
        mov ah, 01h
        int 21h
        mov ah, 01h
        int 21h
        mov ax, 4C00h
        int 21h
