; Goes down the folders 12345678\12345678\... one at a time: DOS keeps the current folder in 64
; bytes with its ending zero, so the seventh (62 characters) is the deepest it can go to, and the
; eighth gives 3 (path not found). AH=47h then gives the current folder whole. Renaming ".",
; "..", "\" and C:\12345678, the current folder and the folders it is in, gives 5 (access
; denied); back in the root, renaming 12345678 to RENAMED works.
        org 100h
        mov bp, 8
.down:  mov dx, level
        mov ah, 3Bh
        int 21h
        call report
        dec bp
        jnz .down
        mov si, folder
        xor dl, dl
        mov ah, 47h
        int 21h
        call report
        mov di, folder
        xor al, al
        mov cx, 64
        repne scasb
        mov byte [di - 1], '$'
        mov dx, folder
        mov ah, 09h
        int 21h
        mov dl, ' '
        mov ah, 02h
        int 21h
        mov si, refused
.rename:
        mov dx, si
        mov di, renamed
        mov ah, 56h
        int 21h
        call report
.next:  lodsb
        test al, al
        jnz .next
        cmp si, refused_end
        jb .rename
        mov dx, root
        mov ah, 3Bh
        int 21h
        mov dx, level
        mov di, renamed
        mov ah, 56h
        int 21h
        call report
        mov ax, 4C00h
        int 21h
%include "report.inc"
level   db '12345678', 0
renamed db 'RENAMED', 0
refused db '.', 0, '..', 0
root    db '\', 0
        db 'C:\12345678', 0
refused_end:
folder  times 64 db 0
