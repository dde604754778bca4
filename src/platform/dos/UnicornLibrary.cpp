// The CPU emulator library is loaded when the first DOS machine starts, not with the program:
// loaded at start-up, its tens of thousands of symbols cost every start of the workbench several
// milliseconds. The functions the machine calls are defined here and call the library's own,
// found once it is loaded; without the library, the machine cannot start (uc_open says why).

#include <unicorn/unicorn.h>

#include <cstdarg>
#include <dlfcn.h>

namespace {

void* Library()
{
    static void* const library = dlopen("libunicorn.so.2", RTLD_NOW | RTLD_LOCAL);
    return library;
}

// The library's function of this name, or null without the library.
template <typename TFunction>
TFunction Real(TFunction, const char* name)
{
    void* library = Library();
    return library ? reinterpret_cast<TFunction>(dlsym(library, name)) : nullptr;
}

#define REAL(name) static const auto real = Real(&name, #name)

} // namespace

extern "C" {

uc_err uc_open(uc_arch arch, uc_mode mode, uc_engine** uc)
{
    REAL(uc_open);
    return real ? real(arch, mode, uc) : UC_ERR_HANDLE;
}

uc_err uc_close(uc_engine* uc)
{
    REAL(uc_close);
    return real(uc);
}

const char* uc_strerror(uc_err code)
{
    REAL(uc_strerror);
    return real ? real(code) : "The CPU emulator library (package libunicorn2) is not installed.";
}

uc_err uc_reg_write(uc_engine* uc, int regid, const void* value)
{
    REAL(uc_reg_write);
    return real(uc, regid, value);
}

uc_err uc_reg_read(uc_engine* uc, int regid, void* value)
{
    REAL(uc_reg_read);
    return real(uc, regid, value);
}

uc_err uc_mem_write(uc_engine* uc, uint64_t address, const void* bytes, size_t size)
{
    REAL(uc_mem_write);
    return real(uc, address, bytes, size);
}

uc_err uc_mem_read(uc_engine* uc, uint64_t address, void* bytes, size_t size)
{
    REAL(uc_mem_read);
    return real(uc, address, bytes, size);
}

uc_err uc_mem_map_ptr(uc_engine* uc, uint64_t address, size_t size, uint32_t perms, void* ptr)
{
    REAL(uc_mem_map_ptr);
    return real(uc, address, size, perms, ptr);
}

uc_err uc_emu_start(uc_engine* uc, uint64_t begin, uint64_t until, uint64_t timeout, size_t count)
{
    REAL(uc_emu_start);
    return real(uc, begin, until, timeout, count);
}

uc_err uc_emu_stop(uc_engine* uc)
{
    REAL(uc_emu_stop);
    return real(uc);
}

uc_err uc_context_alloc(uc_engine* uc, uc_context** context)
{
    REAL(uc_context_alloc);
    return real(uc, context);
}

uc_err uc_context_save(uc_engine* uc, uc_context* context)
{
    REAL(uc_context_save);
    return real(uc, context);
}

uc_err uc_context_restore(uc_engine* uc, uc_context* context)
{
    REAL(uc_context_restore);
    return real(uc, context);
}

uc_err uc_context_free(uc_context* context)
{
    REAL(uc_context_free);
    return real(context);
}

// A hook on instructions (IN, OUT) names its instruction after the address range.
uc_err uc_hook_add(uc_engine* uc, uc_hook* hh, int type, void* callback, void* user_data, uint64_t begin,
                   uint64_t end, ...)
{
    REAL(uc_hook_add);
    va_list more;
    va_start(more, end);
    const int instruction = type == UC_HOOK_INSN ? va_arg(more, int) : 0;
    va_end(more);
    return real(uc, hh, type, callback, user_data, begin, end, instruction);
}

uc_err uc_hook_del(uc_engine* uc, uc_hook hh)
{
    REAL(uc_hook_del);
    return real(uc, hh);
}

// The one control the machine uses: removing translated code between two addresses.
uc_err uc_ctl(uc_engine* uc, uc_control_type control, ...)
{
    REAL(uc_ctl);
    va_list more;
    va_start(more, control);
    const uint64_t address = va_arg(more, uint64_t);
    const uint64_t end = va_arg(more, uint64_t);
    va_end(more);
    return real(uc, control, address, end);
}

} // extern "C"
