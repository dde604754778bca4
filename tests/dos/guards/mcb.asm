; Overwrites the header of its own memory block (at PSP-1), then asks for memory (AH=48h), frees
; its block (49h) and resizes it (4Ah), printing the error code of each ('.' for none).
; Assembled with -DMARK the header loses its mark; else it is marked as followed by another
; block and its size takes the chain round the top of the megabyte back to the first header.
        org 100h
        mov ah, 62h
        int 21h
        mov ax, bx
        dec ax
        mov es, ax
%ifdef MARK
        mov byte [es:0], 'X'
%else
        mov byte [es:0], 'M'
        mov ax, 00FFh
        sub ax, bx
        inc ax
        mov [es:3], ax
%endif
        mov es, bx
        mov bx, 1
        mov ah, 48h
        int 21h
        call report
        mov ah, 49h
        int 21h
        call report
        mov bx, 10h
        mov ah, 4Ah
        int 21h
        call report
        mov ax, 4C00h
        int 21h
report: mov dl, '.'
        jnc .print
        mov dl, al
        add dl, '0'
.print: mov ah, 02h
        int 21h
        ret
