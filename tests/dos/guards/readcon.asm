; Reads standard input (handle 0) a byte at a time up to the LF that ends a line, then prints
; what it read between brackets.
        org 100h
        mov si, line
next:   mov dx, si
        mov cx, 1
        xor bx, bx
        mov ah, 3Fh
        int 21h
        inc si
        cmp byte [si - 1], 10
        jne next
        mov byte [si], ']'
        mov byte [si + 1], '$'
        mov dx, open
        mov ah, 09h
        int 21h
        mov ax, 4C00h
        int 21h
open    db '['
line    times 130 db 0
