; A real DOS program in the MZ format: it writes a line into RAN.TXT in the current folder
; and shows it on the screen.
        cpu 8086
        org 0
        db 'MZ'
        dw (file_end - $$) % 512          ; bytes in the last page
        dw (file_end - $$ + 511) / 512    ; pages
        dw 0                              ; relocations
        dw 2                              ; header size in paragraphs
        dw 100h                           ; extra paragraphs needed
        dw 100h                           ; extra paragraphs wanted
        dw 0                              ; SS, relative to the program
        dw code_end - code + 1000h        ; SP
        dw 0                              ; checksum
        dw 0                              ; IP
        dw 0                              ; CS, relative to the program
        dw 1Ch                            ; where relocations would be
        dw 0                              ; overlay
        times 32 - ($ - $$) db 0
code:
        push cs
        pop ds
        mov ah, 3Ch
        xor cx, cx
        mov dx, file_name - code
        int 21h
        jc failed
        mov bx, ax
        mov ah, 40h
        mov cx, line_end - line
        mov dx, line - code
        int 21h
        mov ah, 3Eh
        int 21h
        mov dx, shown - code
        mov ah, 09h
        int 21h
        mov ax, 4C00h
        int 21h
failed: mov ax, 4C02h
        int 21h
file_name db 'RAN.TXT', 0
line    db 'Hello from a DOS program', 13, 10
line_end:
shown   db 'Hello from a DOS program', 13, 10, '$'
code_end:
file_end:
