global _start
section .text
_start:
    mov rcx, 5
    cmp rcx, 3
    jg counting
    nop
counting:
    mov rcx, 500000
again:
    dec rcx
    jnz again
    nop
    mov rax, 60
    mov rdi, 7
    syscall
