; Counts timer ticks through its own INT 1Ch handler and waits for five of them, also watching
; the BIOS tick count move on, then puts the vector back.
        org 100h
        mov ax, 351Ch
        int 21h
        mov [old], bx
        mov [old + 2], es
        mov dx, tick
        mov ax, 251Ch
        int 21h
        mov ax, 40h
        mov es, ax
        mov si, [es:6Ch]
        sti
spin:   cmp word [count], 5
        jb spin
        push ds
        lds dx, [old]
        mov ax, 251Ch
        int 21h
        pop ds
        cmp si, [es:6Ch]
        je still
        mov dx, done
        mov ah, 09h
        int 21h
        mov ax, 4C00h
        int 21h
still:  mov ax, 4C01h
        int 21h
tick:   inc word [cs:count]
        iret
count   dw 0
old     dd 0
done    db 'Five ticks counted', 13, 10, '$'
