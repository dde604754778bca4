global _start
section .text
_start:
    nop
    mov eax, 1
    mov ebx, 2
    add eax, ebx
    push eax
    call twice
    mov [buf], eax
    mov eax, 4
    mov ebx, 1
    mov ecx, msg
    mov edx, 3
    int 0x80
    mov eax, 1
    xor ebx, ebx
    int 0x80
twice:
    add eax, eax
    ret
section .data
msg: db "hi", 10
section .bss
buf: resd 1
