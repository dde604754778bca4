; Writes each argument on a line of its own.
global _start
section .text
_start:
    mov rbx, [rsp]
    lea r12, [rsp + 16]
    dec rbx
next:
    test rbx, rbx
    jz finish
    mov rsi, [r12]
    mov rdx, 0
length:
    cmp byte [rsi + rdx], 0
    je write
    inc rdx
    jmp length
write:
    mov byte [rsi + rdx], 10
    inc rdx
    mov rax, 1
    mov rdi, 1
    syscall
    add r12, 8
    dec rbx
    jmp next
finish:
    mov rax, 60
    xor rdi, rdi
    syscall
