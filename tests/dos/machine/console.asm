; Writes to CON (the screen, not standard output) and to NUL, opened and created by name, with
; an extension and with a drive and folder; opens PRN and creates AUX.TXT without writing. None
; of them is a file: no file is made.
        org 100h
        mov dx, con_name
        mov ax, 3D01h
        call open_and_write
        mov dx, nul_name
        mov ax, 3D02h
        call open_and_write
        mov dx, nul_txt
        mov ah, 3Ch
        call open_and_write
        mov dx, con_dat
        mov ah, 3Ch
        call open_and_write
        mov dx, prn_name
        mov ax, 3D01h
        call open_and_close
        mov dx, aux_txt
        mov ah, 3Ch
        call open_and_close
        mov ax, 4C00h
        int 21h

; Opens DX with AX (CX = 0 for AH=3Ch), writes the line into it and closes it.
open_and_write:
        xor cx, cx
        int 21h
        call report
        jc .done
        mov bx, ax
        mov dx, line
        mov cx, line_end - line
        mov ah, 40h
        int 21h
        call report
        mov ah, 3Eh
        int 21h
.done:  ret

; Opens DX with AX (CX = 0 for AH=3Ch) and closes it.
open_and_close:
        xor cx, cx
        int 21h
        call report
        jc .done
        mov bx, ax
        mov ah, 3Eh
        int 21h
.done:  ret
%include "report.inc"
con_name db 'CON', 0
nul_name db 'nul', 0
nul_txt  db 'NUL.TXT', 0
con_dat  db 'C:\CON.DAT', 0
prn_name db 'PRN', 0
aux_txt  db 'AUX.TXT', 0
line     db 'Written to a device', 13, 10
line_end:
