global _start
section .text
_start:
    mov eax, 7
    mov eax, [0]
    mov eax, 1
    int 0x80
