; A stand-in DOS linker: "TLINK file" makes FILE.EXE (a real DOS program, assembled before
; this one into the file named by PROGRAM) and FILE.MAP, and prints one line.
        cpu 8086
        org 100h
        call take_first_word
        mov si, ext_exe
        mov dx, program
        mov cx, program_end - program
        call make_file
        mov si, ext_map
        mov dx, map_text
        mov cx, map_text_end - map_text
        call make_file
        mov dx, done
        mov ah, 09h
        int 21h
        mov ax, 4C00h
        int 21h

ext_exe db '.EXE', 0
ext_map db '.MAP', 0
map_text db 'Start Stop Length Name Class', 13, 10
map_text_end:
done    db 'Stand-in linker: program linked', 13, 10, '$'
program:
        incbin PROGRAM
program_end:

%include "firstword.inc"
