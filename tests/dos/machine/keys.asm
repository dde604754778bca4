; Reads two characters with INT 21h AH=08h and prints the first as a digit, the second as it is:
; for an extended key, "0" and its scan code.
        org 100h
        mov ah, 08h
        int 21h
        add al, '0'
        mov dl, al
        mov ah, 02h
        int 21h
        mov ah, 08h
        int 21h
        mov dl, al
        mov ah, 02h
        int 21h
        mov ax, 4C00h
        int 21h
