// The wall clock of a 32-bit Wine process moved by a whole number of
// seconds, for the GUI tests' faked dates: an LD_PRELOAD library, built with
// gcc -m32. YT_CLOCK_OFFSET holds the seconds (signed decimal).
//
// libfaketime does not reach 32-bit Wine: its ntdll reads the clock through
// glibc's 64-bit-time entry points, __clock_gettime64, __gettimeofday64 and
// __time64, which libfaketime does not wrap. These do: each reads the
// kernel's 64-bit clock and adds the offset to the wall clocks, never to the
// monotonic ones. An offset rather than a target instant, because each of
// Wine's processes reads the clock once at its own start: with an offset
// they all agree on what time it is.
#define _GNU_SOURCE
#include <errno.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#ifndef SYS_clock_gettime64
#define SYS_clock_gettime64 403 /* i386 */
#endif

// glibc's struct __timespec64 and struct __timeval64 on i386, and the
// kernel's struct __kernel_timespec.
struct timespec64 {
    int64_t tv_sec;
    int32_t tv_nsec;
    int32_t pad;
};
struct timeval64 {
    int64_t tv_sec;
    int64_t tv_usec;
};
struct kernel_timespec {
    int64_t tv_sec;
    int64_t tv_nsec;
};

static int64_t offset;

__attribute__((constructor)) static void read_offset(void) {
    const char* v = getenv("YT_CLOCK_OFFSET");
    if (v && *v) offset = strtoll(v, NULL, 10);
}

static int is_wall_clock(clockid_t id) {
    return id == CLOCK_REALTIME || id == CLOCK_REALTIME_COARSE || id == CLOCK_REALTIME_ALARM ||
           id == CLOCK_TAI;
}

static int read_clock(clockid_t id, struct kernel_timespec* ts) {
    if (syscall(SYS_clock_gettime64, id, ts) != 0) {
        // Kernels before 5.1 have the 32-bit call only.
        struct { int32_t tv_sec, tv_nsec; } old;
        if (errno != ENOSYS || syscall(SYS_clock_gettime, id, &old) != 0) return -1;
        ts->tv_sec = old.tv_sec;
        ts->tv_nsec = old.tv_nsec;
    }
    if (is_wall_clock(id)) ts->tv_sec += offset;
    return 0;
}

int __clock_gettime64(clockid_t id, struct timespec64* tp) {
    struct kernel_timespec ts;
    if (read_clock(id, &ts) != 0) return -1;
    if (!tp) {
        errno = EFAULT;
        return -1;
    }
    tp->tv_sec = ts.tv_sec;
    tp->tv_nsec = (int32_t)ts.tv_nsec;
    tp->pad = 0;
    return 0;
}

int __gettimeofday64(struct timeval64* tv, void* tz) {
    struct kernel_timespec ts;
    if (read_clock(CLOCK_REALTIME, &ts) != 0) return -1;
    if (tv) {
        tv->tv_sec = ts.tv_sec;
        tv->tv_usec = ts.tv_nsec / 1000;
    }
    // The obsolete time zone argument: UTC, no daylight time.
    if (tz) ((int*)tz)[0] = ((int*)tz)[1] = 0;
    return 0;
}

int64_t __time64(int64_t* t) {
    struct kernel_timespec ts;
    if (read_clock(CLOCK_REALTIME, &ts) != 0) return -1;
    if (t) *t = ts.tv_sec;
    return ts.tv_sec;
}
