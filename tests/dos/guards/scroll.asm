; Writes a line, then scrolls the window from TOPLEFT to BOTTOMRIGHT (row high, column low; given
; when assembled) a line up with INT 10h AH=06h and a line down with AH=07h, the new lines yellow
; on blue; ends with 0.
        org 100h
        mov dx, text
        mov ah, 09h
        int 21h
        mov ax, 0601h
        mov bh, 1Eh
        mov cx, TOPLEFT
        mov dx, BOTTOMRIGHT
        int 10h
        mov ax, 0701h
        int 10h
        mov ax, 4C00h
        int 21h
text    db 'Still here', 13, 10, '$'
