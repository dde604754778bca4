; Lists the *.DAT files of its folder with INT 21h AH=4Eh/4Fh, then searches for a name that is
; not there and prints the error code (18, no more files, as "B").
        org 100h
        mov dx, pattern
        mov cx, 0
        mov ah, 4Eh
        int 21h
        jc none
found:  mov si, 80h + 30
print:  lodsb
        or al, al
        jz next
        mov dl, al
        mov ah, 02h
        int 21h
        jmp print
next:   mov dx, newline
        mov ah, 09h
        int 21h
        mov ah, 4Fh
        int 21h
        jnc found
none:   mov dx, missing
        mov cx, 0
        mov ah, 4Eh
        int 21h
        add al, '0'
        mov dl, al
        mov ah, 02h
        int 21h
        mov ax, 4C00h
        int 21h
pattern db '*.DAT', 0
missing db 'NOSUCH.XYZ', 0
newline db 13, 10, '$'
