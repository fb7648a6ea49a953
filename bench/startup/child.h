/*
 * What probe and wlprobe share: the monotonic clock, a command started with
 * its clock read in the child just before execvp, and its end, politely
 * asked for first and then forced.
 */
#pragma once
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double mono_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static void sleep_ms(double ms)
{
    if (ms <= 0)
        return;
    struct timespec ts = {(time_t)(ms / 1e3), (long)((ms - (time_t)(ms / 1e3) * 1e3) * 1e6)};
    while (nanosleep(&ts, &ts) == -1 && errno == EINTR) {
    }
}

struct child {
    pid_t pid;
    double t0; /* the child's clock just before execvp */
    int reaped, status;
    struct rusage ru;
};

/* Starts cmd, with setup(arg) run in the child first when given. Returns -1
 * when it cannot fork; a command that cannot be run is said on stderr, as
 * WHO, and comes back reaped. */
static int start_child(struct child *c, char **cmd, const char *who, void (*setup)(void *), void *arg)
{
    memset(c, 0, sizeof *c);
    double *t_exec = mmap(NULL, sizeof(double), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    int errpipe[2];
    if (t_exec == MAP_FAILED || pipe2(errpipe, O_CLOEXEC) < 0) {
        perror(who);
        return -1;
    }
    fflush(NULL);
    c->pid = fork();
    if (c->pid < 0) {
        perror(who);
        return -1;
    }
    if (c->pid == 0) {
        close(errpipe[0]);
        if (setup)
            setup(arg);
        *t_exec = mono_ms();
        execvp(cmd[0], cmd);
        int e = errno;
        if (write(errpipe[1], &e, sizeof e) < 0) {
        }
        _exit(127);
    }
    close(errpipe[1]);
    int exec_errno = 0;
    ssize_t got;
    while ((got = read(errpipe[0], &exec_errno, sizeof exec_errno)) < 0 && errno == EINTR) {
    }
    close(errpipe[0]);
    if (got > 0) {
        fprintf(stderr, "%s: cannot run %s: %s\n", who, cmd[0], strerror(exec_errno));
        wait4(c->pid, &c->status, 0, &c->ru);
        c->reaped = 1;
    }
    c->t0 = *t_exec;
    munmap(t_exec, sizeof(double));
    return 0;
}

static int child_gone(struct child *c)
{
    if (!c->reaped && wait4(c->pid, &c->status, WNOHANG, &c->ru) == c->pid)
        c->reaped = 1;
    return c->reaped;
}

/* Ends it: `polite` says the caller has asked it to close (named so), then
 * SIGTERM and SIGKILL, each given grace_s seconds (SIGKILL 10), with
 * between(arg) called every 2 ms of waiting. Returns how it ended. */
static const char *end_child(struct child *c, const char *polite, double grace_s, void (*between)(void *), void *arg)
{
    static const int sigs[] = {0, SIGTERM, SIGKILL};
    static const char *names[] = {NULL, "term", "kill"};
    const char *how = polite ? polite : "exited";
    for (int step = polite ? 0 : 1; step < 3 && !child_gone(c); step++) {
        if (sigs[step]) {
            kill(c->pid, sigs[step]);
            how = names[step];
        }
        double until = mono_ms() + (step == 2 ? 10e3 : grace_s * 1e3);
        while (mono_ms() < until && !child_gone(c)) {
            if (between)
                between(arg);
            sleep_ms(2);
        }
    }
    return how;
}

/* The fields both print: peak RSS and how it ended. */
static void print_end(const struct child *c)
{
    printf(" maxrss_kib=%ld", c->reaped ? c->ru.ru_maxrss : -1L);
    if (!c->reaped)
        printf(" status=unknown");
    else if (WIFEXITED(c->status))
        printf(" status=exit:%d", WEXITSTATUS(c->status));
    else
        printf(" status=signal:%d", WTERMSIG(c->status));
}
