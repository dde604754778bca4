; An MZ program written in sections: its header, then its code and its data, each section's
; offsets counted from 0; prints a line and ends with return code 4.
        bits 16
section header start=0
        db 'MZ'
        dw 96                   ; bytes on the last page: the header, code and data
        dw 1                    ; pages
        dw 0                    ; relocations
        dw 2                    ; header paragraphs
        dw 40h, 0FFFFh          ; extra paragraphs, least and most
        dw 4, 100h              ; SS and SP: the stack after the data
        dw 0                    ; checksum
        dw start, 0             ; IP and CS
        dw 1Ch, 0               ; the relocation table, overlay
        align 16, db 0

section code vstart=0 follows=header align=16
start:  mov ax, cs
        add ax, 2               ; the data's paragraph, after 32 bytes of code
        mov ds, ax
        mov dx, message
        mov ah, 09h
        int 21h
        mov ax, 4C04h
        int 21h
        align 16, db 0

section data vstart=0 follows=code align=16
message db 'Hello from sections', 13, 10, '$'
        align 16, db 0
; the end of the program
