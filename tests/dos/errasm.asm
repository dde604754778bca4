; A stand-in DOS assembler that finds an error: "ERRASM file.asm" prints
; "**Error** FILE(9) Illegal instruction" with the file as it was given, and ends with
; errorlevel 1.
        cpu 8086
        org 100h
        call take_first_word
        mov dx, head
        mov ah, 09h
        int 21h
        mov si, Name
measure:
        lodsb
        or al, al
        jnz measure
        mov cx, si
        sub cx, Name + 1
        mov dx, Name
        mov bx, 1
        mov ah, 40h
        int 21h
        mov dx, tail
        mov ah, 09h
        int 21h
        mov ax, 4C01h
        int 21h

head    db '**Error** $'
tail    db '(9) Illegal instruction', 13, 10, '$'

%include "firstword.inc"
