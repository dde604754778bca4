; An MZ program with its header written out: a code segment, a data segment reached through a
; relocated segment word, and a stack segment; prints a line and ends with return code 3.
        bits 16
header: db 'MZ'
        dw (file_end - header) % 512            ; bytes on the last page
        dw (file_end - header + 511) / 512      ; pages
        dw 1                                    ; relocations
        dw (code - header) / 16                 ; header paragraphs
        dw 40h                                  ; minimum extra paragraphs
        dw 0FFFFh                               ; maximum
        dw (stack - code) / 16                  ; SS, relative to the load segment
        dw 100h                                 ; SP
        dw 0                                    ; checksum
        dw start - code                         ; IP
        dw 0                                    ; CS
        dw relocation - header                  ; the relocation table
        dw 0
relocation:
        dw data_word + 1 - code, 0              ; the segment word of "mov ax, data"
        align 16, db 0
code:
start:
data_word:
        mov ax, (data - code) / 16
        mov ds, ax
        mov dx, message - data
        mov ah, 09h
        int 21h
        mov ax, 4C03h
        int 21h
        align 16, db 0
data:
message db 'Hello from an MZ program', 13, 10, '$'
        align 16, db 0
stack:
        times 100h db 0
file_end:
