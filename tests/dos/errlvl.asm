; A stand-in DOS program that ends with the errorlevel its command tail gives in decimal
; ("ERRLVL 200").
        cpu 8086
        org 100h
        mov si, 81h
        xor bx, bx
next:   lodsb
        cmp al, ' '
        je next
        sub al, '0'
        cmp al, 9
        ja done
        mov cl, al
        mov al, 10
        mul bl
        add al, cl
        mov bl, al
        jmp next
done:   mov al, bl
        mov ah, 4Ch
        int 21h
