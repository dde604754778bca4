; For stepping: a comparison and a subtraction, and the conditional jumps they decide.
        org 100h
        mov ax, 3
        cmp ax, 3
        je equal                ; taken
        mov ax, 0
equal:  sub ax, 4
        jns positive            ; not taken: 3 - 4 is negative
        mov ah, 4Ch
        int 21h
positive:
        mov ax, 4C01h
        int 21h
