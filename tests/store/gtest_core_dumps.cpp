// SPDX-License-Identifier: GPL-3.0-or-later
// A crash of a program holding decrypted profiles leaves no core file.
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "store/CoreDumps.h"

TEST(CoreDumps, ACrashAfterwardsDumpsNothing) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Allow cores as far as the machine lets us, so the check below
        // cannot pass merely because they were off already.
        rlimit limit{};
        getrlimit(RLIMIT_CORE, &limit);
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_CORE, &limit);
        if (!kestrelle::KeepSecretsOutOfCoreDumps()) _exit(10);
        if (prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0) _exit(11);
        if (getrlimit(RLIMIT_CORE, &limit) != 0 || limit.rlim_cur != 0 || limit.rlim_max != 0) _exit(12);
        if (chdir("/tmp") != 0) _exit(13);  // wherever a core would go, not the build tree
        std::abort();
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    EXPECT_FALSE(WCOREDUMP(status));
}
