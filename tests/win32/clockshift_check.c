// The fixture's i386 clock library on its own: run with it preloaded and
// YT_CLOCK_OFFSET set, a 32-bit program with a 64-bit time_t (as Wine's
// ntdll is built) reads the wall clock moved by the offset through each of
// the three calls, past 2038 included, and the monotonic clock unmoved.
// Built with gcc -m32 -D_TIME_BITS=64; prints a line per case.
#define _GNU_SOURCE
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#ifndef SYS_clock_gettime64
#define SYS_clock_gettime64 403
#endif

static int failures;

static void check(const char* name, int ok) {
    printf("%s - %s\n", ok ? "ok" : "FAIL", name);
    if (!ok) ++failures;
}

// The kernel's clock, past the library.
static int64_t kernel_seconds(clockid_t id) {
    struct { int64_t sec, nsec; } ts;
    if (syscall(SYS_clock_gettime64, id, &ts) != 0) return -1;
    return ts.sec;
}

static int near(int64_t got, int64_t want) { return got >= want - 1 && got <= want + 1; }

int main(void) {
    const char* v = getenv("YT_CLOCK_OFFSET");
    const int64_t offset = v ? strtoll(v, NULL, 10) : 0;
    check("time_t is 64 bits wide", sizeof(time_t) == 8);

    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    check("clock_gettime(CLOCK_REALTIME) is moved", near(ts.tv_sec, kernel_seconds(CLOCK_REALTIME) + offset));
    check("its nanoseconds are in range", ts.tv_nsec >= 0 && ts.tv_nsec < 1000000000);
    clock_gettime(CLOCK_MONOTONIC, &ts);
    check("clock_gettime(CLOCK_MONOTONIC) is not", near(ts.tv_sec, kernel_seconds(CLOCK_MONOTONIC)));

    struct timeval tv;
    gettimeofday(&tv, NULL);
    check("gettimeofday is moved", near(tv.tv_sec, kernel_seconds(CLOCK_REALTIME) + offset));
    check("its microseconds are in range", tv.tv_usec >= 0 && tv.tv_usec < 1000000);

    time_t t = 0;
    const time_t r = time(&t);
    check("time is moved, through both ways of asking", near(r, kernel_seconds(CLOCK_REALTIME) + offset) && t == r);
    check("the offset takes the clock past 2038", offset <= 0 || r > INT32_MAX);

    printf(failures ? "%d failed\n" : "all passed\n", failures);
    return failures ? 1 : 0;
}
