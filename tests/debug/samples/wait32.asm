global _start
section .text
_start:
    nop
    mov eax, 3
    mov ebx, 0
    mov ecx, line
    mov edx, 16
    int 0x80
    mov eax, 1
    xor ebx, ebx
    int 0x80
section .bss
line: resb 16
