; Counts down 763 times from 65,535: 100,008,700 instructions to the label "done", then ends.
        org 100h
        mov bx, 763
outer:  mov cx, 65535
inner:  dec cx
        jnz inner
        dec bx
        jnz outer
done:   mov ax, 4C00h           ; 10Ch
        int 21h
