; Ends through INT 20h after writing through INT 21h AH=02h and AH=06h.
        org 100h
        mov dl, 'A'
        mov ah, 02h
        int 21h
        mov dl, 'B'
        mov ah, 06h
        int 21h
        int 20h
