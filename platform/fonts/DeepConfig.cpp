#include "DeepConfig.h"

#include <fontconfig/fontconfig.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace fonts {
namespace {

// fontconfig reads an <include> inside the one that names it, one stack
// frame deeper each time: a chain of files some thousands deep overflows
// any ordinary stack. Its first reading gets a stack of its own, large and
// taken only as it is used, whose end is watched.
constexpr std::size_t kStack = std::size_t{64} << 20;
constexpr std::size_t kGuard = std::size_t{1} << 20;
constexpr std::size_t kSignalStack = 64 << 10;

std::uintptr_t guardLow, guardHigh;
char line[160];
std::size_t lineLength;
struct sigaction previous;

void OnFault(int, siginfo_t* info, void*) {
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (at >= guardLow && at < guardHigh) {
        [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, line, lineLength);
        _exit(1);
    }
    // Any other fault recurs on return, handled as it was before.
    sigaction(SIGSEGV, &previous, nullptr);
}

void* Read(void* signalStack) {
    stack_t alternate{};
    alternate.ss_sp = signalStack;
    alternate.ss_size = kSignalStack;
    sigaltstack(&alternate, nullptr);
    FcInit();
    alternate.ss_flags = SS_DISABLE;
    sigaltstack(&alternate, nullptr);
    return nullptr;
}

}  // namespace

void LoadConfiguration() {
    static bool done = false;
    if (done) return;
    done = true;
    // Reserved, not committed: pages come as the parse reaches them.
    const std::size_t total = kGuard + kStack + kSignalStack;
    void* area = mmap(nullptr, total, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (area == MAP_FAILED) {
        // Too little address space for it: on this thread, whose own
        // overflow is caught too (rtl::FitResourceLimits).
        FcInit();
        return;
    }
    auto* base = static_cast<char*>(area);
    if (mprotect(base + kGuard, kStack + kSignalStack, PROT_READ | PROT_WRITE) != 0) {
        munmap(area, total);
        FcInit();
        return;
    }
    guardLow = reinterpret_cast<std::uintptr_t>(base);
    guardHigh = guardLow + kGuard;
    const int n = std::snprintf(line, sizeof line,
                                "%s: the font configuration nests too deeply to be read (more than %zu MiB of "
                                "stack for its <include> chain)\n",
                                program_invocation_short_name, kStack >> 20);
    lineLength = n > 0 ? std::min<std::size_t>(static_cast<std::size_t>(n), sizeof line - 1) : 0;
    struct sigaction action{};
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, &previous);

    pthread_attr_t attr;
    pthread_t reader;
    bool ran = false;
    if (pthread_attr_init(&attr) == 0) {
        if (pthread_attr_setstack(&attr, base + kGuard, kStack) == 0 &&
            pthread_create(&reader, &attr, Read, base + kGuard + kStack) == 0) {
            pthread_join(reader, nullptr);
            ran = true;
        }
        pthread_attr_destroy(&attr);
    }
    sigaction(SIGSEGV, &previous, nullptr);
    if (!ran) FcInit();
    // What fontconfig left on that stack is gone with the thread.
    munmap(area, total);
}

}  // namespace fonts
