; Divides by zero.
        org 100h
        mov dx, before
        mov ah, 09h
        int 21h
        xor bl, bl
        mov ax, 100
        div bl
        mov ax, 4C00h
        int 21h
before  db 'Dividing', 13, 10, '$'
