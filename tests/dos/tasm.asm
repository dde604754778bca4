; A stand-in DOS assembler: "TASM file.asm ,,," opens the source (errorlevel 1 when it cannot),
; makes FILE.OBJ, FILE.LST and FILE.XRF, and prints one line.
        cpu 8086
        org 100h
        call take_first_word
        mov ax, 3D00h
        mov dx, Name
        int 21h
        jc cannot_open
        mov bx, ax
        mov ah, 3Eh
        int 21h
        mov si, ext_obj
        mov dx, obj_text
        mov cx, obj_text_end - obj_text
        call make_file
        mov si, ext_lst
        mov dx, lst_text
        mov cx, lst_text_end - lst_text
        call make_file
        mov si, ext_xrf
        mov dx, obj_text
        mov cx, obj_text_end - obj_text
        call make_file
        mov dx, done
        mov ah, 09h
        int 21h
        mov ax, 4C00h
        int 21h
cannot_open:
        mov dx, missing
        mov ah, 09h
        int 21h
        mov ax, 4C01h
        int 21h

ext_obj db '.OBJ', 0
ext_lst db '.LST', 0
ext_xrf db '.XRF', 0
obj_text db 'object', 13, 10
obj_text_end:
lst_text db 'LISTING OF THE SOURCE', 13, 10
lst_text_end:
done    db 'Stand-in assembler: 1 file assembled', 13, 10, '$'
missing db 'Stand-in assembler: cannot open the source', 13, 10, '$'

%include "firstword.inc"
