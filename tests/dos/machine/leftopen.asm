; Creates END.TXT, writes 12 bytes into it and ends without closing it: DOS closes it at the end.
; Assembled with -DBY_INT20, -DBY_AH00, -DBY_UNSUPPORTED or -DBY_DIVIDE it ends through INT 20h,
; AH=00h, an INT 21h function the machine does not have, or a divide error; by AH=4Ch otherwise.
        org 100h
        mov dx, name
        xor cx, cx
        mov ah, 3Ch
        int 21h
        jc failed
        mov bx, ax
        mov dx, text
        mov cx, 12
        mov ah, 40h
        int 21h
%ifdef BY_INT20
        int 20h
%elifdef BY_AH00
        mov ah, 00h
        int 21h
%elifdef BY_UNSUPPORTED
        mov ah, 5Fh
        int 21h
%elifdef BY_DIVIDE
        xor cx, cx
        div cx
%else
        mov ax, 4C00h
        int 21h
%endif
failed: mov ax, 4C01h
        int 21h
name    db 'END.TXT', 0
text    db 'twelve bytes'
