// The Wayland backend's extra loop sources, as its poll loop uses them:
// time-outs in order and only once, each removable until it runs, checks
// that may remove themselves or each other while they run, and the
// descriptors handed to poll.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "LoopSources.h"

namespace {

using vcl::wl::LoopSources;

struct Log {
    LoopSources* sources = nullptr;
    std::string seen;
};
Log* log_ = nullptr;

void A(void*) { log_->seen += 'a'; }
void B(void*) { log_->seen += 'b'; }
// Removes B's time-out, or B's check, whichever it is.
void RemovesB(void*) {
    log_->seen += 'r';
    log_->sources->RemoveTimeout(B, nullptr);
    log_->sources->RemoveCheck(B, nullptr);
}
void AddsA(void*) {
    log_->seen += '+';
    log_->sources->AddTimeout(0, A, nullptr);
}
void RemovesItself(void*) {
    log_->seen += 's';
    log_->sources->RemoveCheck(RemovesItself, nullptr);
}

class LoopSourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        log.sources = &sources;
        log_ = &log;
    }
    // One turn of the loop as the backend takes it, with nothing else to
    // wait on; the poll's time-out is returned.
    int Turn() {
        std::vector<pollfd> fds;
        const int timeout = sources.Prepare(fds);
        if (timeout > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeout));
        sources.Dispatch(fds, 0);
        return timeout;
    }
    LoopSources sources;
    Log log;
};

TEST_F(LoopSourcesTest, NothingRegisteredSleepsWithoutTimeOut) {
    std::vector<pollfd> fds;
    EXPECT_EQ(sources.Prepare(fds), -1);
    EXPECT_TRUE(fds.empty());
}

TEST_F(LoopSourcesTest, TimeOutsRunOnceInOrderAndWaitIsRoundedUp) {
    sources.AddTimeout(0.0105, B, nullptr);
    sources.AddTimeout(0, A, nullptr);
    std::vector<pollfd> fds;
    EXPECT_EQ(sources.Prepare(fds), 0);  // one is due now
    sources.Dispatch(fds, 0);
    EXPECT_EQ(log.seen, "a");
    const int wait = sources.Prepare(fds);
    EXPECT_GE(wait, 1);
    EXPECT_LE(wait, 11);
    // A sleep of the time-out given is enough for it to be due: rounded
    // down, the loop would wake early, find nothing due, and spin.
    std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    sources.Dispatch(fds, 0);
    EXPECT_EQ(log.seen, "ab");
    EXPECT_EQ(Turn(), -1);
    EXPECT_EQ(log.seen, "ab");
}

TEST_F(LoopSourcesTest, ADueTimeOutRemovedByAnEarlierOneDoesNotRun) {
    sources.AddTimeout(0, RemovesB, nullptr);
    sources.AddTimeout(0, B, nullptr);
    Turn();
    EXPECT_EQ(log.seen, "r");
}

TEST_F(LoopSourcesTest, ATimeOutAddedByOneRunsOnTheNextTurn) {
    sources.AddTimeout(0, AddsA, nullptr);
    Turn();
    EXPECT_EQ(log.seen, "+");
    Turn();
    EXPECT_EQ(log.seen, "+a");
}

TEST_F(LoopSourcesTest, ChecksRunBeforeEverySleepAndMayRemoveThemselvesOrOthers) {
    sources.AddCheck(A, nullptr);
    sources.AddCheck(RemovesItself, nullptr);
    sources.AddCheck(RemovesB, nullptr);
    sources.AddCheck(B, nullptr);
    Turn();
    EXPECT_EQ(log.seen, "asr");  // B removed before its turn
    Turn();
    EXPECT_EQ(log.seen, "asrar");
}

TEST_F(LoopSourcesTest, WatchedDescriptorsGoToPollAndTheReadyOnesAreCalled) {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    static int calledWith = -1;
    sources.WatchFd(p[0], vcl::EventLoop::kWritable, [](int, void*) { calledWith = -2; }, nullptr);
    // Watching again replaces the watch: one descriptor, one entry, for
    // what the second asks.
    sources.WatchFd(p[0], vcl::EventLoop::kReadable | vcl::EventLoop::kUrgent,
                    [](int fd, void*) { calledWith = fd; }, nullptr);
    std::vector<pollfd> fds = {{-1, 0, 0}};
    EXPECT_EQ(sources.Prepare(fds), -1);
    ASSERT_EQ(fds.size(), 2u);
    EXPECT_EQ(fds[1].fd, p[0]);
    EXPECT_EQ(fds[1].events, POLLIN | POLLPRI);
    ASSERT_EQ(write(p[1], "x", 1), 1);
    ASSERT_EQ(poll(fds.data(), fds.size(), 1000), 1);
    sources.Dispatch(fds, 1);
    EXPECT_EQ(calledWith, p[0]);
    sources.UnwatchFd(p[0]);
    fds.clear();
    sources.Prepare(fds);
    EXPECT_TRUE(fds.empty());
    close(p[0]);
    close(p[1]);
}

}  // namespace
