; A first DOS .EXE program: it prints a line three times, calling a routine each time, waits
; for a key and ends. The program is one segment: code, data and stack, as in a .COM, and it
; starts at its first line.
; Build it with Asm (or with Make), then start it with Run.

start:
        push    cs                      ; the data lies in the code's segment:
        pop     ds                      ; DS = CS

        mov     cx, 3                   ; the loop's counter: three lines
again:
        call    print_line
        loop    again                   ; one line fewer to go: round again until none is left

        mov     dx, prompt
        mov     ah, 09h                 ; DOS service 09h: print up to the "$"
        int     21h
        mov     ah, 08h                 ; DOS service 08h: wait for a key
        int     21h

        mov     ax, 4C00h               ; DOS service 4Ch: end, with errorlevel 0
        int     21h

; Prints the message.
print_line:
        mov     dx, message
        mov     ah, 09h
        int     21h
        ret

message db      "Hello from a DOS .EXE program", 13, 10, "$"
prompt  db      "Press a key to end.$"
