; Makes RO.TXT read-only (AH=43h AL=1), then tries what DOS refuses a read-only file with error 5:
; deleting it, opening it for writing and for reading and writing, creating it anew, renaming
; OTHER.TXT to its name. Reading it still works: its first four bytes end the output.
        org 100h
        call read_only
        mov dx, ro_name
        mov ax, 4301h
        mov cx, 1
        int 21h
        call report
        call read_only
        mov dx, ro_name
        mov ah, 41h
        int 21h
        call report
        mov dx, ro_name
        mov ax, 3D01h
        int 21h
        call report
        mov dx, ro_name
        mov ax, 3D02h
        int 21h
        call report
        mov dx, ro_name
        xor cx, cx
        mov ah, 3Ch
        int 21h
        call report
        mov dx, other_name
        mov di, ro_name
        mov ah, 56h
        int 21h
        call report
        mov dx, ro_name
        mov ax, 3D00h
        int 21h
        call report
        jc done
        mov bx, ax
        mov dx, buffer
        mov cx, 4
        mov ah, 3Fh
        int 21h
        mov ah, 3Eh
        int 21h
        mov dx, buffer
        mov ah, 09h
        int 21h
done:   mov ax, 4C00h
        int 21h

; Writes "r" when AH=43h reports RO.TXT read-only, else "w", and a blank.
read_only:
        mov dx, ro_name
        mov ax, 4300h
        int 21h
        mov dl, 'w'
        test cl, 1
        jz .show
        mov dl, 'r'
.show:  mov ah, 02h
        int 21h
        mov dl, ' '
        int 21h
        ret
%include "report.inc"
ro_name    db 'RO.TXT', 0
other_name db 'OTHER.TXT', 0
buffer     db '????$'
