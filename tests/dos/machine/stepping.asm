; For stepping: a call, a comparison, a push, a write to memory, an INT 21h, and an endless loop
; at the end that only Break leaves.
        org 100h
start:  mov ax, 5
        call double             ; 103h
        cmp ax, 10              ; 106h
        push ax                 ; 109h
        mov [value], ax         ; 10Ah
        mov dl, '*'             ; 10Dh
        mov ah, 02h             ; 10Fh
        int 21h                 ; 111h
        mov ah, 5Fh             ; 113h
        jmp forever             ; 115h
double: add ax, ax
        ret
forever:
        jmp forever
value   dw 0
