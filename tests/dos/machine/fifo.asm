; PIPE in the folder is a FIFO that no one writes or reads: DOS does not know it, and no service
; waits on it. Opening it to read, write or both gives 2 (file not found), creating it 5 (the
; name is taken), its attributes, deleting and renaming it 2.
        org 100h
        mov al, 0
.open:  push ax
        mov dx, pipe
        mov ah, 3Dh
        int 21h
        call report
        pop ax
        inc al
        cmp al, 3
        jb .open
        mov dx, pipe
        xor cx, cx
        mov ah, 3Ch
        int 21h
        call report
        mov dx, pipe
        mov ax, 4300h
        int 21h
        call report
        mov dx, pipe
        mov ah, 41h
        int 21h
        call report
        mov dx, pipe
        mov di, other
        mov ah, 56h
        int 21h
        call report
        mov ax, 4C00h
        int 21h
%include "report.inc"
pipe  db 'PIPE', 0
other db 'OTHER', 0
