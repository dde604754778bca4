global _start
section .text
_start:
    mov eax, 3
    call sum
    mov ebx, eax
    mov eax, 1
    int 0x80
; eax = eax + (eax - 1) + ... + 0, one call a level
sum:
    cmp eax, 0
    je done
    push eax
    dec eax
    call sum
    pop ecx
    add eax, ecx
done:
    ret
