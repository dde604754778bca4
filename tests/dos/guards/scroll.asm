; Writes a line, then clears the window from TOPLEFT to BOTTOMRIGHT (row high, column low; given
; when assembled) in yellow on blue with INT 10h AH=06h, and again with AH=07h; ends with 0.
        org 100h
        mov dx, text
        mov ah, 09h
        int 21h
        mov ax, 0600h
        mov bh, 1Eh
        mov cx, TOPLEFT
        mov dx, BOTTOMRIGHT
        int 10h
        mov ax, 0700h
        int 10h
        mov ax, 4C00h
        int 21h
text    db 'Still here', 13, 10, '$'
