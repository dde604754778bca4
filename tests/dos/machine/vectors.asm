; Installs handlers: INT 60h through INT 21h AH=25h, INT 61h by writing the vector table, and
; one for INT 10h in place of the BIOS's, which then no longer writes to the screen. Each
; handler prints its name; the INT 10h vector is put back after.
        org 100h
        mov ax, 3510h
        int 21h
        mov [old10], bx
        mov [old10 + 2], es
        mov dx, handler60
        mov ax, 2560h
        int 21h
        int 60h
        xor ax, ax
        mov es, ax
        cli
        mov word [es:61h * 4], handler61
        mov [es:61h * 4 + 2], cs
        sti
        int 61h
        mov dx, handler10
        mov ax, 2510h
        int 21h
        mov ax, 0E41h
        int 10h
        push ds
        lds dx, [old10]
        mov ax, 2510h
        int 21h
        pop ds
        mov ax, 3560h
        int 21h
        cmp bx, handler60
        jne wrong
        mov ax, 4C00h
        int 21h
wrong:  mov ax, 4C01h
        int 21h
handler60:
        mov dx, text60
        jmp show
handler61:
        mov dx, text61
        jmp show
handler10:
        mov dx, text10
show:   push ax
        mov ah, 09h
        int 21h
        pop ax
        iret
text60  db 'INT 60h handler', 13, 10, '$'
text61  db 'INT 61h handler', 13, 10, '$'
text10  db 'INT 10h handler', 13, 10, '$'
old10   dd 0
