; A first DOS program for Tasm: it prints a line three times, calling a routine each time,
; waits for a key and ends.
; Build it with Asm and Link, then start it with Run.

        .MODEL  SMALL
        .STACK  100h

        .DATA
message DB      "Hello from a DOS program", 13, 10, "$"
prompt  DB      "Press a key to end.$"

        .CODE
start:
        mov     ax, @data               ; DS = the data segment
        mov     ds, ax

        mov     cx, 3                   ; the loop's counter: three lines
again:
        call    print_line
        loop    again                   ; one line fewer to go: round again until none is left

        mov     dx, OFFSET prompt
        mov     ah, 09h                 ; DOS service 09h: print up to the "$"
        int     21h
        mov     ah, 08h                 ; DOS service 08h: wait for a key
        int     21h

        mov     ax, 4C00h               ; DOS service 4Ch: end, with errorlevel 0
        int     21h

; Prints the message.
print_line PROC
        mov     dx, OFFSET message
        mov     ah, 09h
        int     21h
        ret
print_line ENDP

        END     start
