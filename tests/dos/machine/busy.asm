; A loop that writes to the stack and to memory in each of its five instructions' rounds.
        org 100h
again:  mov cx, 65535
round:  push cx
        pop ax
        mov [value], ax
        dec cx
        jnz round
        jmp again
value   dw 0
