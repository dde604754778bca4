; A first 64-bit Linux program: it prints a line three times, calling a routine each time,
; then ends with exit status 0.
; Build it with Asm and Link (or with Make), then start it with Run.

        global  _start                  ; where Linux starts the program

        section .data
message:
        db      "Hello from a 64-bit Linux program", 10
length  equ     $ - message             ; the line's length, 10 (a line feed) included

        section .text
_start:
        mov     ebx, 3                  ; the loop's counter: three lines (SYSCALL keeps RBX)
again:
        call    print_line
        dec     ebx                     ; one line fewer to go...
        jnz     again                   ; ...and round again until none is left

        mov     eax, 60                 ; Linux service 60: exit
        xor     edi, edi                ; with status 0
        syscall

; Writes the message to the standard output.
print_line:
        mov     eax, 1                  ; Linux service 1: write
        mov     edi, 1                  ; to file 1, the standard output
        lea     rsi, [rel message]      ; these bytes
        mov     edx, length             ; this many of them
        syscall
        ret
