# The two commands of the README: `make run` and `make test`.
# Both install missing Debian packages first (scripts/install-deps.sh).

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja
# Warnings are errors in the builds `make test` makes (CI runs make test);
# `make run` never stops for a warning.
TEST_WERROR ?= ON
WERROR      ?= OFF
test: WERROR = $(TEST_WERROR)

.PHONY: run test deps build build-asan test-asan package fuzz bench clean format

deps:
	./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRELLE_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./scripts/run.sh $(BUILD)

test: build build-asan
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	./scripts/check-package.sh $(BUILD)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The Debian package, built from the normal build: $(BUILD)/kestrelle_<version>_<arch>.deb
package: build
	cpack --config $(BUILD)/CPackConfig.cmake -B $(BUILD)

# The store, the command-line tool and their tests under ASan + UBSan.
build-asan: deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug \
	  -DKESTRELLE_GUI=OFF -DKESTRELLE_SANITIZE=ON -DKESTRELLE_WERROR=$(WERROR)
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# libFuzzer on the profile reader; FUZZ_SECONDS sets how long it runs.
FUZZ_SECONDS ?= 120
fuzz: deps
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKESTRELLE_GUI=OFF -DKESTRELLE_TESTS=OFF -DKESTRELLE_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	mkdir -p fuzz-out/corpus
	$(FUZZ_BUILD)/bin/fuzz_profile_load -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=fuzz-out/ \
	  fuzz-out/corpus tests/fixtures/profiles

bench: deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRELLE_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	for b in $(BUILD)/bin/bench_*; do $$b; done

# Lays out every C++ file by .clang-format.
format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
