// The time from process start to the first shown window of the program: the
// program is started on the offscreen platform and told to quit as soon as
// its main window is shown. Settings and the runtime folder are private.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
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

bool RunProgramOnce(const std::string& program, const ScratchFolder& home) {
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "KESTRELLE_QUIT_WHEN_SHOWN=1", "HOME=" + home.path,
                                    "XDG_CONFIG_HOME=" + home.path + "/config", "XDG_RUNTIME_DIR=" + home.path};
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
    ScratchFolder home;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = RunProgramOnce(program, home);
        const auto end = std::chrono::steady_clock::now();
        if (!ok) return state.SkipWithError("the program did not start and quit cleanly");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(StartToFirstWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) { return kestrelle::bench::RunWithSummary(argc, argv); }
