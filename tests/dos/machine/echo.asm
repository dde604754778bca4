; Reads a line with INT 21h AH=0Ah and writes it back through handle 1 between brackets.
        org 100h
        mov dx, buffer
        mov ah, 0Ah
        int 21h
        mov dx, open
        mov ah, 09h
        int 21h
        mov bx, 1
        xor ch, ch
        mov cl, [buffer + 1]
        mov dx, buffer + 2
        mov ah, 40h
        int 21h
        mov dx, close
        mov ah, 09h
        int 21h
        mov ax, 4C00h
        int 21h
open    db 10, '[$'
close   db ']', 13, 10, '$'
buffer  db 20, 0
        times 21 db 0
