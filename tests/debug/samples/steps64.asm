global _start
section .text
_start:
    nop
    mov rax, 1
    mov rbx, 2
    add rax, rbx
    push rax
    call twice
    mov [buf], rax
    mov rax, 1
    mov rdi, 1
    mov rsi, msg
    mov rdx, 3
    syscall
    mov rax, 60
    xor rdi, rdi
    syscall
twice:
    add rax, rax
    ret
section .data
msg: db "hi", 10
section .bss
buf: resq 1
