; Prints a line with INT 21h AH=09h and ends with return code 0.
        org 100h
        mov dx, message
        mov ah, 09h
        int 21h
        mov ax, 4C00h
        int 21h
message db 'Hello, world!', 13, 10, '$'
