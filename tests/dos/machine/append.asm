; Opens LOG.TXT for writing (AL=1) and adds a line at its end, then opens it for reading and
; writing (AL=2) and writes over its first byte: neither open empties the file.
        org 100h
        mov dx, log_name
        mov ax, 3D01h
        int 21h
        call report
        jc failed
        mov bx, ax
        mov ax, 4202h           ; to the end
        xor cx, cx
        xor dx, dx
        int 21h
        mov dx, line
        mov cx, line_end - line
        mov ah, 40h
        int 21h
        call report
        mov ah, 3Eh
        int 21h
        mov dx, log_name
        mov ax, 3D02h
        int 21h
        call report
        jc failed
        mov bx, ax
        mov dx, capital
        mov cx, 1
        mov ah, 40h
        int 21h
        call report
        mov ah, 3Eh
        int 21h
        mov ax, 4C00h
        int 21h
failed: mov ax, 4C01h
        int 21h
%include "report.inc"
log_name db 'LOG.TXT', 0
line     db 'second line', 13, 10
line_end:
capital  db 'F'
