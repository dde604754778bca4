; A first 32-bit Linux program: it prints a line three times, calling a routine each time,
; then ends with exit status 0.
; Build it with Asm and Link (or with Make), then start it with Run.

        global  _start                  ; where Linux starts the program

        section .data
message:
        db      "Hello from a 32-bit Linux program", 10
length  equ     $ - message             ; the line's length, 10 (a line feed) included

        section .text
_start:
        mov     esi, 3                  ; the loop's counter: three lines
again:
        call    print_line
        dec     esi                     ; one line fewer to go...
        jnz     again                   ; ...and round again until none is left

        mov     eax, 1                  ; Linux service 1: exit
        xor     ebx, ebx                ; with status 0
        int     0x80

; Writes the message to the standard output.
print_line:
        mov     eax, 4                  ; Linux service 4: write
        mov     ebx, 1                  ; to file 1, the standard output
        mov     ecx, message            ; these bytes
        mov     edx, length             ; this many of them
        int     0x80
        ret
