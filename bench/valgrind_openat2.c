/* Measurement aid for bench/launch_bench.py --instructions: valgrind 3.19
 * does not know openat2(2), so under callgrind every device file would be
 * refused and the launch would stop before the loader. Preloaded into the
 * measured process only, this answers openat2 with openat on the same
 * descriptor, relative path and flags, without RESOLVE_IN_ROOT. That is safe
 * only on the scratch devices the benchmark stages itself; the kernel's
 * resolution work is not counted by callgrind either way, so the counts are
 * those of the real path. Never load this into anything but the benchmark. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <stdarg.h>
#include <sys/syscall.h>
#include <unistd.h>

long syscall(long number, ...) {
    va_list ap;
    va_start(ap, number);
    long a[6];
    for (int i = 0; i < 6; ++i) {
        a[i] = va_arg(ap, long);
    }
    va_end(ap);
    if (number == SYS_openat2) {
        const struct open_how* how = (const struct open_how*)a[2];
        return openat((int)a[0], (const char*)a[1], (int)how->flags, (mode_t)how->mode);
    }
    static long (*real)(long, ...);
    if (!real) {
        real = (long (*)(long, ...))dlsym(RTLD_NEXT, "syscall");
    }
    return real(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
