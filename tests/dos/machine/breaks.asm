; For Break: a procedure that polls the keyboard, an INT that waits for a key, and a call that
; never returns on a line that never ends.
        org 100h
%macro call_that_never_returns 0
%%call: call %%back
%%back: pop ax                  ; the return address is dropped
        jmp %%call
%endmacro
start:  call poll               ; returns once a key is typed
        mov ah, 00h
        int 16h                 ; waits for a key
        call spin               ; never returns
        mov ax, 4C00h
        int 21h
poll:   mov ah, 01h
        int 16h
        jz poll
        mov ah, 00h
        int 16h
        ret
spin:   inc word [count]
forever: call_that_never_returns
count   dw 0
