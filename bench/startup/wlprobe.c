/*
 * wlprobe: starts one Wayland client with commit-shim.so preloaded and
 * reports how long it took to make a window and to commit its first
 * buffer to it, then closes it as sway's user would and reports its peak
 * RSS.
 *
 *   wlprobe --shim PATH [--label NAME] [--quiet MS] [--timeout S] [--grace S]
 *           [--shot FILE] -- command [args...]
 *
 * One line on stdout:
 *   label=NAME role_ms=F painted_ms=F settled_ms=F size=WxH maxrss_kib=N
 *   status=exit:N|signal:N close=sway|term|kill|exited
 * A time never reached is NA. Times are CLOCK_MONOTONIC milliseconds from
 * just before execvp() in the child.
 *
 * "role": the first surface made a window (xdg_wm_base.get_xdg_surface).
 * "painted": its first commit with a buffer attached: what the client has
 * drawn is the compositor's from then on.
 * "settled": the last such commit before none came for --quiet ms.
 * The window is closed through sway's IPC ("[pid=N] kill", which sends
 * xdg_toplevel.close) when SWAYSOCK is set, else with SIGTERM; then
 * SIGTERM and SIGKILL after --grace seconds each. --shot runs grim FILE
 * once the window has settled, to see what was measured.
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "child.h"

static struct {
    const char *label, *shim, *shot;
    double quiet_ms, timeout_s, grace_s;
} opt = {NULL, NULL, NULL, 100, 10, 2};

static void usage(void)
{
    fprintf(stderr, "usage: wlprobe --shim PATH [--label NAME] [--quiet MS] [--timeout S] [--grace S] "
                    "[--shot FILE] -- command [args...]\n");
    exit(2);
}

/* What the shim has written since the last call: its lines at *offset on. */
struct seen {
    double role, paint, settled;
    char size[32];
};

static void read_log(const char *path, long *offset, struct seen *s)
{
    FILE *f = fopen(path, "r");
    if (!f)
        return;
    if (fseek(f, *offset, SEEK_SET) == 0) {
        char line[256];
        while (fgets(line, sizeof line, f)) {
            size_t len = strlen(line);
            if (!len || line[len - 1] != '\n')
                break; /* half written: read again next time */
            *offset += (long)len;
            char what[16], size[32] = "";
            long long ns;
            if (sscanf(line, "%15s %lld %31s", what, &ns, size) < 2)
                continue;
            double t = ns / 1e6;
            if (!strcmp(what, "role") && s->role < 0)
                s->role = t;
            else if (!strcmp(what, "commit")) {
                if (s->paint < 0) {
                    s->paint = t;
                    snprintf(s->size, sizeof s->size, "%s", size);
                }
                s->settled = t;
            }
        }
    }
    fclose(f);
}

/* sway's IPC: "i3-ipc", the payload's length and type, then the payload. */
static int sway_command(const char *command)
{
    const char *path = getenv("SWAYSOCK");
    if (!path || !*path)
        return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_un sa = {.sun_family = AF_UNIX};
    snprintf(sa.sun_path, sizeof sa.sun_path, "%s", path);
    if (fd < 0 || connect(fd, (struct sockaddr *)&sa, sizeof sa) < 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    char msg[256];
    uint32_t len = (uint32_t)strlen(command), type = 0; /* RUN_COMMAND */
    memcpy(msg, "i3-ipc", 6);
    memcpy(msg + 6, &len, 4);
    memcpy(msg + 10, &type, 4);
    memcpy(msg + 14, command, len);
    int ok = write(fd, msg, 14 + len) == (ssize_t)(14 + len);
    char reply[512];
    ssize_t got = ok ? read(fd, reply, sizeof reply - 1) : -1;
    close(fd);
    if (got <= 14)
        return -1;
    reply[got] = 0;
    return strstr(reply + 14, "\"success\": true") || strstr(reply + 14, "\"success\":true") ? 0 : -1;
}

static void print_ms(const char *key, double v, double t0)
{
    if (v < 0)
        printf(" %s=NA", key);
    else
        printf(" %s=%.3f", key, v - t0);
}

/* In the child: the shim preloaded, and where it writes. */
static void with_env(void *arg)
{
    char **env = arg;
    setenv("LD_PRELOAD", env[0], 1);
    setenv("YT_COMMIT_LOG", env[1], 1);
}

int main(int argc, char **argv)
{
    int i = 1;
    for (; i < argc; i++) {
        const char *a = argv[i];
        if (!strcmp(a, "--")) {
            i++;
            break;
        }
        if (i + 1 >= argc)
            usage();
        if (!strcmp(a, "--shim"))
            opt.shim = argv[++i];
        else if (!strcmp(a, "--label"))
            opt.label = argv[++i];
        else if (!strcmp(a, "--quiet"))
            opt.quiet_ms = atof(argv[++i]);
        else if (!strcmp(a, "--timeout"))
            opt.timeout_s = atof(argv[++i]);
        else if (!strcmp(a, "--grace"))
            opt.grace_s = atof(argv[++i]);
        else if (!strcmp(a, "--shot"))
            opt.shot = argv[++i];
        else
            usage();
    }
    if (i >= argc || !opt.shim)
        usage();
    char **cmd = argv + i;
    if (!opt.label) {
        const char *slash = strrchr(cmd[0], '/');
        opt.label = slash ? slash + 1 : cmd[0];
    }

    char log_path[] = "/tmp/wlprobe.XXXXXX";
    int log_fd = mkstemp(log_path);
    if (log_fd < 0) {
        perror("wlprobe: mkstemp");
        return 2;
    }
    close(log_fd);
    const char *preload = getenv("LD_PRELOAD");
    char *with_shim;
    if (asprintf(&with_shim, "%s%s%s", opt.shim, preload && *preload ? ":" : "", preload ? preload : "") < 0)
        return 2;

    struct child child;
    char *env[] = {with_shim, log_path};
    if (start_child(&child, cmd, "wlprobe", with_env, env) < 0)
        return 2;
    const pid_t pid = child.pid;
    const double t0 = child.t0;
    struct seen s = {-1, -1, -1, "?"};
    long offset = 0;
    const char *close_how = "exited";

    /* Every millisecond: the shim's lines, until the window has settled. */
    while (!child.reaped) {
        read_log(log_path, &offset, &s);
        if (child_gone(&child))
            break;
        double now = mono_ms();
        if (s.paint < 0 && now - t0 > opt.timeout_s * 1e3) {
            fprintf(stderr, "wlprobe: %s: %s within %.1f s\n", opt.label, s.role < 0 ? "no window" : "no buffer",
                    opt.timeout_s);
            break;
        }
        if (s.paint >= 0 && (now - s.settled >= opt.quiet_ms || now - s.paint >= 2000))
            break;
        sleep_ms(1);
    }
    if (opt.shot && s.paint >= 0 && !child.reaped) {
        pid_t g = fork();
        if (g == 0) {
            execlp("grim", "grim", opt.shot, (char *)NULL);
            _exit(127);
        }
        if (g > 0)
            waitpid(g, NULL, 0);
    }

    /* Closed as a user would, then less politely. */
    if (!child.reaped) {
        char command[64];
        snprintf(command, sizeof command, "[pid=%d] kill", (int)pid);
        int polite = s.role >= 0 && sway_command(command) == 0;
        close_how = end_child(&child, polite ? "sway" : NULL, opt.grace_s, NULL, NULL);
    }
    unlink(log_path);

    printf("label=%s", opt.label);
    print_ms("role_ms", s.role, t0);
    print_ms("painted_ms", s.paint, t0);
    print_ms("settled_ms", s.settled, t0);
    printf(" size=%s", s.size);
    print_end(&child);
    printf(" close=%s\n", close_how);
    fflush(stdout);
    return s.paint >= 0 && child.reaped ? 0 : 1;
}
