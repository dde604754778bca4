; What DOS's devices answer. NUL, here as SUB\NUL.TXT, takes a write and reads as the end of a
; file (0 bytes); CLOCK$ reads 6 bytes; LPT1.LST and COM1 have nothing attached: their writes
; fail (5); CON reads a typed line (7 bytes for "typed" and Enter). Deleting NUL (2) and
; renaming FILE.TXT to CON.TXT (5) are refused. No file is made or changed.
        org 100h
        mov dx, nul_txt
        mov ax, 3D02h
        call open_write_read
        mov dx, clock
        mov ax, 3D00h
        call open_write_read
        mov dx, lpt1
        mov ah, 3Ch
        call open_write_read
        mov dx, com1
        mov ax, 3D02h
        call open_write_read
        mov dx, con_name
        mov ax, 3D00h
        int 21h
        call report
        mov bx, ax
        call read_and_close
        mov dx, nul_name
        mov ah, 41h
        int 21h
        call report
        mov dx, file_txt
        mov di, con_txt
        mov ah, 56h
        int 21h
        call report
        mov ax, 4C00h
        int 21h

; Opens DX with AX (CX = 0 for AH=3Ch), writes a byte into it, reads from it and closes it;
; reports each and the bytes read.
open_write_read:
        xor cx, cx
        int 21h
        call report
        jc .done
        mov bx, ax
        mov dx, buffer
        mov cx, 1
        mov ah, 40h
        int 21h
        call report
        call read_and_close
.done:  ret

; Reads up to 10 bytes from BX, reports it and the bytes read, and closes BX.
read_and_close:
        mov dx, buffer
        mov cx, 10
        mov ah, 3Fh
        int 21h
        call report
        jc .close
        call number
.close: mov ah, 3Eh
        int 21h
        ret
%include "report.inc"
nul_txt  db 'SUB\NUL.TXT', 0
nul_name db 'NUL', 0
clock    db 'CLOCK$', 0
lpt1     db 'LPT1.LST', 0
com1     db 'COM1', 0
con_name db 'CON', 0
con_txt  db 'CON.TXT', 0
file_txt db 'FILE.TXT', 0
buffer   times 10 db 'x'
