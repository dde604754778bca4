; Shrinks its block, allocates a block, writes to it, frees it, and asks for more memory than
; there is; prints what each call answered.
        org 100h
        mov sp, stack_top
        mov bx, 1000h / 16
        mov ah, 4Ah
        int 21h
        call report
        mov bx, 100h
        mov ah, 48h
        int 21h
        mov es, ax
        call report
        mov byte [es:0], 'W'
        mov ah, 49h
        int 21h
        call report
        mov bx, 0FFFFh
        mov ah, 48h
        int 21h
        mov dl, 'Y'
        jc failed
        mov dl, 'N'
failed: mov ah, 02h
        int 21h
        add al, 0             ; AL still holds the character printed
        mov dl, ' '
        mov ah, 02h
        int 21h
        mov ax, 4C00h
        int 21h
; Prints "ok " when the carry flag is clear, else the error code and a blank.
report: mov dl, 'o'
        jnc .ok
        add al, '0'
        mov dl, al
        mov ah, 02h
        int 21h
        jmp .blank
.ok:    mov ah, 02h
        int 21h
        mov dl, 'k'
        int 21h
.blank: mov dl, ' '
        mov ah, 02h
        int 21h
        ret
        times 200h db 0
stack_top:
