#include "ProcessLimits.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace rtl {
namespace {

constexpr rlim_t kStack = 8 << 20;
// The event loop waits with select(), which cannot watch a descriptor from
// 1024 on: no more than that.
constexpr rlim_t kDescriptors = 1024;
// The program holds about ten at most (the standard streams, two X
// connections and two buses with accessibility, fontconfig's configuration
// files one inside another, a font being read): with fewer than this,
// something fails that would not name the cause.
constexpr rlim_t kFewestDescriptors = 16;
// The program's deepest call chain on the main thread takes some 90 KiB
// (fontconfig's reading has a stack of its own): with less than this it
// could not finish its first painting.
constexpr rlim_t kSmallestStack = 128 << 10;

struct Soft {
    rlim_t before, now;
};

// The soft limit raised to `wanted`, or to the hard limit below that.
Soft Raise(int resource, rlim_t wanted) {
    rlimit r{};
    if (getrlimit(resource, &r) != 0) return {RLIM_INFINITY, RLIM_INFINITY};
    const rlim_t before = r.rlim_cur;
    if (r.rlim_cur != RLIM_INFINITY && r.rlim_cur < wanted) {
        rlimit raised = r;
        raised.rlim_cur = r.rlim_max != RLIM_INFINITY && r.rlim_max < wanted ? r.rlim_max : wanted;
        if (raised.rlim_cur > r.rlim_cur && setrlimit(resource, &raised) == 0) r = raised;
    }
    return {before, r.rlim_cur};
}

// A fault this close below the main thread's stack is its overflow.
std::uintptr_t overflowLow, overflowHigh;
char overflowLine[160];
std::size_t overflowLength;
struct sigaction previousFault;

void OnFault(int, siginfo_t* info, void*) {
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (at >= overflowLow && at < overflowHigh) {
        [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, overflowLine, overflowLength);
        _exit(1);
    }
    // Any other fault recurs on return, handled as it was before.
    sigaction(SIGSEGV, &previousFault, nullptr);
}

// The handler needs a stack of its own: the thread's is used up.
void GuardStack(rlim_t limit, bool hardLimited) {
    // Kept for the whole run, and held here so that it is not taken for a
    // leak: only the kernel would know of it otherwise.
    static void* kept = nullptr;
    stack_t alternate{};
    alternate.ss_size = 64 * 1024;
    if (!kept) kept = std::malloc(alternate.ss_size);
    alternate.ss_sp = kept;
    if (!alternate.ss_sp || sigaltstack(&alternate, nullptr) != 0) return;
    // The stack's top is a little above this frame; growth past the limit
    // faults just below the limit, or in the kernel's 1 MiB guard gap
    // beneath it.
    overflowHigh = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    overflowLow = overflowHigh - limit - (1 << 20) - (64 << 10);
    const int n = std::snprintf(overflowLine, sizeof overflowLine, "%s: out of stack space (its limit is %llu KiB%s)\n",
                                program_invocation_short_name, static_cast<unsigned long long>(limit / 1024),
                                hardLimited ? ", and the hard limit allows no more" : "");
    overflowLength = n > 0 ? std::min<std::size_t>(static_cast<std::size_t>(n), sizeof overflowLine - 1) : 0;
    struct sigaction action{};
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, &previousFault);
}

}  // namespace

std::string FitResourceLimits() {
    const Soft stack = Raise(RLIMIT_STACK, kStack);
    if (stack.before < kStack) {
        pthread_attr_t attr;
        if (pthread_getattr_default_np(&attr) == 0) {
            pthread_attr_setstacksize(&attr, kStack);
            pthread_setattr_default_np(&attr);
            pthread_attr_destroy(&attr);
        }
    }
    // Running out of it says so, whatever the limit.
    if (stack.now != RLIM_INFINITY) GuardStack(stack.now, stack.now < kStack);
    if (stack.now < kSmallestStack)
        return "too small a stack (limit " + std::to_string(stack.now / 1024) + " KiB; it needs " +
               std::to_string(kSmallestStack / 1024) + " KiB)";
    const rlim_t descriptors = Raise(RLIMIT_NOFILE, kDescriptors).now;
    if (descriptors < kFewestDescriptors)
        return "too few file descriptors (limit " + std::to_string(descriptors) + "; it needs " +
               std::to_string(kFewestDescriptors) + ")";
    return {};
}

}  // namespace rtl
