; Calls an INT 21h function the machine does not have.
        org 100h
        mov ah, 5Fh
        int 21h
        mov ax, 4C00h
        int 21h
