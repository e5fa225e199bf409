/*
 * Raises real signals in the test process and reads them back from a SignalPipe by next(), which
 * gives 0 once nothing waits. The cases check the order, the return of the earlier handler and the
 * muting of SIGPIPE.
 */
#include "host/common/signal_pipe.h"

#include <gtest/gtest.h>

#include <csignal>

namespace vortlen {
namespace {

// A handler may portably write only a few types; volatile sig_atomic_t is one of them.
volatile std::sig_atomic_t g_handled = 0;

void count_signal(int) { g_handled = g_handled + 1; }

TEST(SignalPipe, BringsEachSignalInTheOrderItCame) {
    SignalPipe pipe{SIGUSR1, SIGUSR2};
    ASSERT_GE(pipe.read_fd(), 0);
    EXPECT_EQ(pipe.next(), 0);
    std::raise(SIGUSR2);
    std::raise(SIGUSR1);
    std::raise(SIGUSR2);
    EXPECT_EQ(pipe.next(), SIGUSR2);
    EXPECT_EQ(pipe.next(), SIGUSR1);
    EXPECT_EQ(pipe.next(), SIGUSR2);
    EXPECT_EQ(pipe.next(), 0);
}

TEST(SignalPipe, PutsThePreviousHandlersBackAndKeepsWhatCameBefore) {
    g_handled = 0;
    std::signal(SIGUSR1, count_signal);
    {
        SignalPipe pipe{SIGUSR1};
        std::raise(SIGUSR1);
        EXPECT_EQ(g_handled, 0);
        pipe.restore();
        // Goes to count_signal and not into the pipe, which still holds just the signal raised
        // before restore().
        std::raise(SIGUSR1);
        EXPECT_EQ(g_handled, 1);
        EXPECT_EQ(pipe.next(), SIGUSR1);
        EXPECT_EQ(pipe.next(), 0);
        pipe.close();
        EXPECT_EQ(pipe.read_fd(), -1);
        EXPECT_EQ(pipe.next(), 0);
    }
    std::raise(SIGUSR1);
    EXPECT_EQ(g_handled, 2);
    std::signal(SIGUSR1, SIG_DFL);
}

TEST(SignalPipe, ABrokenPipeIsMutedNotBrought) {
    SignalPipe pipe{SIGPIPE, SIGUSR1};
    std::raise(SIGPIPE);  // would end the test program without the handler
    std::raise(SIGUSR1);
    EXPECT_EQ(pipe.next(), SIGUSR1);
    EXPECT_EQ(pipe.next(), 0);
}

}  // namespace
}  // namespace vortlen
