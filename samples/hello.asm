; hello.asm: a 32-bit Linux program that prints a greeting.
; Assemble and link it with the norvel-nasm and norvel-ld adapters (Asm, then Link, or Make
; with the Make.PIF beside it), then Run starts hello.exe.

        global  _start

        section .data
greeting:
        db      "Hello, world!", 10
length  equ     $ - greeting

        section .text
_start:
        mov     eax, 4          ; write
        mov     ebx, 1          ; to the standard output
        mov     ecx, greeting
        mov     edx, length
        int     0x80
        mov     eax, 1          ; exit
        xor     ebx, ebx        ; with status 0
        int     0x80
