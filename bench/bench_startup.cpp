// SPDX-License-Identifier: GPL-3.0-or-later
// The time from process start to the first shown window of the program: the
// program is started on the offscreen platform and told to quit as soon as
// its main window is shown. Settings and the runtime folder are private.
// Besides the plain start, two Wayland sessions where the hotkeys cannot go
// through a portal: one without a session bus, one with a bus (a private
// dbus-daemon) that has no portal. Neither may slow the start (by 100 ms or
// more): the portal is asked without waiting. Compare the rows' times.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSummary.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ScratchFolder {
    ScratchFolder() {
        char pattern[] = "/tmp/kestrelle-bench-XXXXXX";
        path = mkdtemp(pattern) ? pattern : "";
        if (!path.empty()) fs::permissions(path, fs::perms::owner_all);
    }
    ~ScratchFolder() {
        std::error_code error;
        if (!path.empty()) fs::remove_all(path, error);
    }
    std::string path;
};

// A dbus-daemon of the benchmark's own; its address is empty when it could
// not be started.
struct PrivateBus {
    PrivateBus() {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char* argv[] = {const_cast<char*>("dbus-daemon"),     const_cast<char*>("--session"),
                        const_cast<char*>("--nofork"),        const_cast<char*>("--nopidfile"),
                        const_cast<char*>("--print-address"), nullptr};
        if (posix_spawnp(&pid, "dbus-daemon", &actions, nullptr, argv, environ) != 0) pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        char c = 0;
        while (pid != 0 && read(out[0], &c, 1) == 1 && c != '\n') address += c;
        close(out[0]);
    }
    ~PrivateBus() {
        if (pid == 0) return;
        kill(pid, SIGTERM);
        while (waitpid(pid, nullptr, 0) < 0) {
        }
    }
    pid_t pid = 0;
    std::string address;
};

enum Session { kPlain, kWaylandNoBus, kWaylandBusWithoutPortal };

bool RunProgramOnce(const std::string& program, const ScratchFolder& home, Session session = kPlain,
                    const std::string& busAddress = {}) {
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "KESTRELLE_QUIT_WHEN_SHOWN=1", "HOME=" + home.path,
                                    "XDG_CONFIG_HOME=" + home.path + "/config", "XDG_RUNTIME_DIR=" + home.path};
    if (session != kPlain) env.push_back("XDG_SESSION_TYPE=wayland");
    if (session == kWaylandBusWithoutPortal) env.push_back("DBUS_SESSION_BUS_ADDRESS=" + busAddress);
    if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string argument0 = program;
    char* argv[] = {argument0.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void StartToFirstWindow(benchmark::State& state) {
    const std::string program = std::string(KESTRELLE_BIN_DIR) + "/kestrelle";
    if (!fs::exists(program)) return state.SkipWithError("build the kestrelle target first");
    const auto session = static_cast<Session>(state.range(0));
    ScratchFolder home;
    std::unique_ptr<PrivateBus> bus;
    if (session == kWaylandBusWithoutPortal) {
        bus = std::make_unique<PrivateBus>();
        if (bus->address.empty()) return state.SkipWithError("dbus-daemon did not start");
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = RunProgramOnce(program, home, session, bus ? bus->address : std::string());
        const auto end = std::chrono::steady_clock::now();
        if (!ok) return state.SkipWithError("the program did not start and quit cleanly");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(StartToFirstWindow)
    ->ArgName("session")
    ->Arg(kPlain)
    ->Arg(kWaylandNoBus)
    ->Arg(kWaylandBusWithoutPortal)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

int main(int argc, char** argv) { return kestrelle::bench::RunWithSummary(argc, argv); }
