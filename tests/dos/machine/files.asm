; Creates OUT.TXT and writes into it, reads it back and prints it, then creates and deletes
; TEMP.TXT; a failing call ends the program with return code 1.
        org 100h
        mov dx, out_name
        xor cx, cx
        mov ah, 3Ch
        int 21h
        jc failed
        mov bx, ax
        mov dx, text
        mov cx, text_end - text
        mov ah, 40h
        int 21h
        jc failed
        mov ah, 3Eh
        int 21h
        mov dx, out_name
        mov ax, 3D00h
        int 21h
        jc failed
        mov bx, ax
        mov ax, 4202h          ; the size, by a seek to the end
        xor cx, cx
        xor dx, dx
        int 21h
        add al, '0'
        mov [size], al
        mov ax, 4200h
        xor cx, cx
        mov dx, 6
        int 21h
        mov dx, buffer
        mov cx, 100
        mov ah, 3Fh
        int 21h
        jc failed
        mov si, ax
        mov byte [buffer + si], '$'
        mov ah, 3Eh
        int 21h
        mov dx, buffer
        mov ah, 09h
        int 21h
        mov dx, size
        mov ah, 09h
        int 21h
        mov dx, temp_name
        xor cx, cx
        mov ah, 3Ch
        int 21h
        jc failed
        mov bx, ax
        mov ah, 3Eh
        int 21h
        mov dx, temp_name
        mov ah, 41h
        int 21h
        jc failed
        mov dx, temp_name
        mov ah, 41h             ; a second time: file not found (2)
        int 21h
        jnc failed
        add al, '0'
        mov dl, al
        mov ah, 02h
        int 21h
        mov ax, 4C00h
        int 21h
failed: mov ax, 4C01h
        int 21h
out_name  db 'out.txt', 0
temp_name db 'TEMP.TXT', 0
text      db 'First line', 13, 10, 'second', 13, 10
text_end:
size      db '?', 13, 10, '$'
buffer    times 101 db 0
