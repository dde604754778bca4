// Loaded with LD_PRELOAD into the saving suite: makes a chosen call of rename, fchmod or fsync
// fail with a chosen error, as a faulty or odd file system does. Inert until armed. The headers
// that declare the calls are left out, so that these definitions stand on their own.
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <sys/types.h>

extern "C" {

static char armedCall[16];
static int callsToPass;
static int armedError;

// Fails the Nth call of Call from now on (1 for the next one) with Error; Call "" disarms.
int norvel_fault_arm(const char* call, int nth, int error)
{
    strncpy(armedCall, call, sizeof armedCall - 1);
    callsToPass = nth - 1;
    armedError = error;
    return 0;
}

static int ShouldFail(const char* call)
{
    if (strcmp(armedCall, call) != 0)
        return 0;
    if (callsToPass-- > 0)
        return 0;
    armedCall[0] = '\0';
    return 1;
}

int rename(const char* from, const char* to)
{
    static int (*real)(const char*, const char*);
    if (!real)
        real = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
    if (ShouldFail("rename")) {
        errno = armedError;
        return -1;
    }
    return real(from, to);
}

int fchmod(int fd, mode_t mode)
{
    static int (*real)(int, mode_t);
    if (!real)
        real = reinterpret_cast<int (*)(int, mode_t)>(dlsym(RTLD_NEXT, "fchmod"));
    if (ShouldFail("fchmod")) {
        errno = armedError;
        return -1;
    }
    return real(fd, mode);
}

int fsync(int fd)
{
    static int (*real)(int);
    if (!real)
        real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    if (ShouldFail("fsync")) {
        errno = armedError;
        return -1;
    }
    return real(fd);
}

} // extern "C"
