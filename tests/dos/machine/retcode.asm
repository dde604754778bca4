; Ends with return code 37 and tells what INT 21h AH=4Dh gave before.
        org 100h
        mov ah, 4Dh
        int 21h
        add al, '0'
        mov dl, al
        mov ah, 02h
        int 21h
        mov ax, 4C25h
        int 21h
