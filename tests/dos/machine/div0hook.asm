; Installs a handler of its own for the divide error (INT 0) that goes on after the DIV that
; failed, divides by zero three times, prints how many errors the handler took, puts the old
; handler back and ends.
        org 100h
        mov ax, 3500h
        int 21h
        mov [old], bx
        mov [old + 2], es
        mov dx, handler
        mov ax, 2500h
        int 21h
        mov cx, 3
again:  xor bl, bl
        mov ax, 100
        div bl
        mov dx, divided
        mov ah, 09h
        int 21h
        loop again
        mov dl, [errors]
        add dl, '0'
        mov ah, 02h
        int 21h
        mov dx, taken
        mov ah, 09h
        int 21h
        push ds
        lds dx, [old]
        mov ax, 2500h
        int 21h
        pop ds
        mov ax, 4C00h
        int 21h
; The return address is the DIV's own: the handler returns past its two bytes.
handler:
        push bp
        mov bp, sp
        add word [bp + 2], 2
        pop bp
        inc byte [cs:errors]
        iret
divided db 'Divided', 13, 10, '$'
taken   db ' divide errors taken', 13, 10, '$'
errors  db 0
old     dd 0
