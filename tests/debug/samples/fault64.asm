global _start
section .text
_start:
    xor edx, edx
    mov rax, 7
    xor rcx, rcx
    div rcx
    mov rax, 60
    syscall
