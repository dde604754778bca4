; Writes to the text screen through INT 10h (cursor, character and attribute, teletype) and
; straight into B800:0000.
        org 100h
        mov ax, 0003h
        int 10h
        mov ah, 02h
        mov bh, 0
        mov dx, 050Ah           ; row 5, column 10
        int 10h
        mov ax, 0941h
        mov bx, 001Eh
        mov cx, 3
        int 10h
        mov ax, 0E48h
        int 10h
        mov ax, 0E69h
        int 10h
        mov ax, 0B800h
        mov es, ax
        mov word [es:0], 4F58h  ; 'X' white on red
        mov word [es:2], 4F59h
        mov ah, 03h
        mov bh, 0
        int 10h
        mov ax, 4C00h
        add al, dl              ; the cursor's column: 12
        int 21h
