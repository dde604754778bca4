global _start
section .text
_start:
    mov eax, 7
    mov ebx, 0
    mov dword [ebx], eax
    mov eax, 1
    int 0x80
